/*
 * Turns the command line into a RunOptions, hands it to axel::Run and returns that run's status as
 * the process's own. ParseCommandLine declares the flags first; those that take a value go through
 * Expect, which stores a description of the value in the map behind ExpectedValues and may attach
 * one of the text checks. Parsing then fills the options, and Explained reads the same map to
 * reword a flag given without its value. The --quality name is checked last, because the list it
 * is held against comes from the content folder that --assets may have set. A bad command line
 * ends with status 2 before the run starts.
 */
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/BuildInfo.h"
#include "app/Runner.h"
#include "engine/platform/DeviceProfile.h"

namespace {

// What each flag's value should be, in the words its error message uses.
std::map<std::string, std::string>& ExpectedValues() {
  // Built on the first call and kept for the whole process, so Expect and Explained share one map.
  static std::map<std::string, std::string> expected;
  return expected;
}

// Each flag's text is checked before CLI11 converts it, so that a bad value is answered with
// what the flag expects and what it got ("--frames: a whole number of at least 1, got abc").
CLI::Option* Expect(CLI::Option* option, const std::string& expected,
                    bool (*accepts)(const std::string&) = nullptr) {
  // The key is the option's name as CLI11 prints it, dashes included ("--frames"), which is what
  // Explained cuts from the front of a message to look it up.
  ExpectedValues()[option->get_name()] = expected;
  if (accepts == nullptr) return option;
  // CLI11 keeps the validator until parsing, long after the caller's temporary string is gone, so
  // `expected` is captured by copy.
  return option->check(CLI::Validator(
      [expected, accepts](std::string& text) {
        // An empty result tells CLI11 that the value is accepted; any other text is the error,
        // which CLI11 puts after the flag's name.
        return accepts(text) ? std::string() : expected + ", got " + text;
      },
      "", ""));
}

// A whole decimal number within [low, high], written without sign tricks or spaces.
template <typename T>
bool WholeNumberIn(const std::string& text, T low, T high) {
  // The largest 64-bit number, 18446744073709551615, has 20 digits, so anything longer is refused,
  // leading zeros included.
  if (text.empty() || text.size() > 20) return false;
  for (const char c : text) {
    // strtoull would skip leading spaces and accept a sign, turning "-1" into
    // 18446744073709551615; letting only digits through rules that out.
    if (c < '0' || c > '9') return false;
  }
  // strtoull sets errno on overflow but leaves it alone on success, so an old ERANGE would
  // otherwise refuse a good number. Twenty digits can still overflow: 18446744073709551616 ends
  // here with ERANGE.
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (errno == ERANGE) return false;
  // Both bounds are compared as unsigned, so `low` must not be negative: -1 would become the
  // largest value and refuse nearly everything.
  return value >= static_cast<unsigned long long>(low) &&
         value <= static_cast<unsigned long long>(high);
}

// Serves --frames and --levels, both stored in an int: 2147483647 passes, while 0 and 2147483648
// are refused.
bool FrameCount(const std::string& text) {
  return WholeNumberIn(text, 1, std::numeric_limits<int>::max());
}
bool Seed(const std::string& text) {
  return WholeNumberIn(text, uint64_t{0}, std::numeric_limits<uint64_t>::max());
}
// The whole text must be consumed, so "0.016s" fails because `end` stops at the "s". Exponents are
// fine: "1e-2" is 0.01 and lies within the range.
bool FrameTime(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && errno == 0 && std::isfinite(value) &&
         value >= 0.0001 && value <= 1.0;
}
bool LogLevel(const std::string& text) {
  return text == "info" || text == "warning" || text == "warn" || text == "error" || text == "off";
}
// MakeBot parses the same word again through ParseAutoplaySkill and ends the run if it is unknown,
// so a new skill has to be added in both places.
bool AutoplaySkill(const std::string& text) {
  return text == "perfect" || text == "mixed" || text == "poor";
}
// "one of lowest, low or high", as the flags' messages list their values.
std::string OneOf(const std::vector<std::string>& names) {
  std::string text = "one of ";
  for (size_t i = 0; i < names.size(); ++i) {
    // The last name gets " or " and those between get ", ": with three names, i = 1 adds the comma
    // and i = 2 the "or". A single name gets neither.
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    for (const char c : names[i])
      text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}
bool SameLetters(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal is given no end for `b` and would read past a
  // shorter one. The casts matter too: tolower is undefined for a negative char.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}
// "list" is no profile but has to pass here, since ResolveDevice answers it by printing the
// profiles and ending the run with status 0.
bool DeviceName(const std::string& text) {
  return text == "list" || engine::DeviceProfile::Find(text) != nullptr;
}
bool Folder(const std::string& text) {
  std::error_code error;
  // With the error_code overload, a path that cannot be examined counts as no folder instead of
  // throwing out of the validator.
  return std::filesystem::is_directory(text, error);
}

constexpr const char* kUsageLine =
    "Usage: axel [OPTIONS]; axel --help lists the flags and the controls\n";

// CLI11 reports a flag given without its value as "--frames: 1 required N missing"; say what
// the value should have been instead.
std::string Explained(const CLI::ParseError& error) {
  const std::string message = error.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) == nullptr) return message;
  // Without a colon, find gives npos and the whole message becomes the key; no flag has that name,
  // so the message is returned unchanged.
  const std::string flag = message.substr(0, message.find(':'));
  const auto found = ExpectedValues().find(flag);
  if (found == ExpectedValues().end()) return message;
  return flag + ": needs a value: " + found->second;
}

// The flags into `options`; a status to exit with when the run should not start.
std::optional<int> ParseCommandLine(int argc, char** argv, axel::RunOptions& options) {
  // The options below are bound to fields of `options` by reference: parsing writes straight into
  // them, and a flag that is not given leaves its field's default, or an empty optional, in place.
  CLI::App cli{"Axel: one-thumb figure skating"};
  cli.footer(
      "Controls:\n"
      "  Left arrow or A   spin          Up arrow or W   jump       Down arrow or S   crouch\n"
      "  Space             tap where the pointer is (the mouse's left button taps too)\n"
      "  Esc               pause a level (the phone's back key); again to resume\n"
      "  F1                debug overlay\n"
      "  F11               full screen\n"
      "\n"
      "--autoplay-skill: perfect (always in the perfect window), mixed (mostly good, some late\n"
      "and wrong moves; the default) or poor (often late, wrong or frozen).");
  cli.set_version_flag("--version", axel::kVersionLine, "print the version and the commit");
  cli.add_flag("--headless", options.headless, "run without a window (tests, the bot)");
  Expect(cli.add_option("--scene", options.scene, "scene to start in")->type_name("NAME"),
         "the name of a scene")
      ->capture_default_str();
  Expect(cli.add_option("--frames", options.frames, "quit after this many frames")->type_name("N"),
         "a whole number of at least 1", FrameCount);
  Expect(cli.add_option("--dt", options.dt, "fixed frame time in seconds (deterministic run)")
             ->type_name("SECONDS"),
         "a number of seconds from 0.0001 to 1", FrameTime);
  Expect(
      cli.add_option("--seed", options.seed, "seed of the global random generator")->type_name("N"),
      "a whole number from 0 to 18446744073709551615", Seed);
  Expect(
      cli.add_option("--data-dir", options.dataDir, "where progress is stored")->type_name("DIR"),
      "a folder");
  Expect(cli.add_option("--assets", options.assetsDir, "content folder (scenes, Resources)")
             ->type_name("DIR"),
         "an existing folder", Folder);
  Expect(cli.add_option("--log-level", options.logLevel, "info, warning, error or off")
             ->type_name("LEVEL"),
         "one of info, warning, error or off", LogLevel)
      ->capture_default_str();
  Expect(cli.add_option("--trace", options.traceFile,
                        "write one JSON line per published bus record to FILE (- for stdout)")
             ->type_name("FILE"),
         "a file name, or - for standard output");
  Expect(cli.add_option("--screenshot", options.screenshot,
                        "windowed: write the last frame (see --frames, default 60) to FILE.png")
             ->type_name("FILE"),
         "a file name");
  Expect(cli.add_option("--stage", options.stage,
                        "DATABASE:INDEX, e.g. Levels/TrackLevels:3: the stage the StagePreview "
                        "scene shows (and that scene, unless --scene names another)")
             ->type_name("DATABASE:INDEX"),
         "a level database and a stage index, such as Levels/TrackLevels:3");
  cli.add_flag("--show-zones", options.showZones,
               "with --stage: draw each obstacle's start zone as a translucent box");
  // No check is attached here: the preset names are unknown until --assets has been parsed, so the
  // comparison comes after the parse.
  Expect(cli.add_option("--quality", options.quality,
                        "quality preset for this run, by name: one of the content's "
                        "Settings/QualityPresets (default: the stored one, else its default)")
             ->type_name("PRESET"),
         "the name of one of the content's quality presets");
  Expect(cli.add_option("--until-scene", options.untilScene,
                        "quit once a frame has run in this scene (to time the start-up)")
             ->type_name("NAME"),
         "the name of a scene");
  cli.add_flag("--autoplay", options.autoplay,
               "a bot plays levels through the real input (presses, drags, taps)");
  Expect(cli.add_option("--autoplay-skill", options.autoplaySkill,
                        "how well the bot plays: perfect, mixed or poor")
             ->type_name("SKILL"),
         "one of perfect, mixed or poor", AutoplaySkill)
      ->capture_default_str();
  cli.add_flag("--autoplay-quick-taps", options.autoplayQuickTaps,
               "every tap of the bot presses and lets go in the same frame");
  Expect(
      cli.add_option("--levels", options.levels, "the bot quits after this many satisfied levels")
          ->type_name("N"),
      "a whole number of at least 1", FrameCount)
      ->capture_default_str();
  Expect(cli.add_option("--audio-out", options.audioOut,
                        "write what the mixer produces to FILE.wav (also headless)")
             ->type_name("FILE"),
         "a file name");
  Expect(cli.add_option("--device", options.device,
                        "stand in for a phone: its screen, density, memory, refresh rate, "
                        "platform and safe area (list: the phones)")
             ->type_name("NAME"),
         "list or one of " + engine::DeviceProfile::Names(), DeviceName);
  cli.add_flag("--overlay", options.overlay, "show the debug overlay from the start (F1 toggles)");
  cli.add_flag("--layout-check", options.layoutCheck,
               "open every screen and print each element outside the safe area and each control "
               "something lies over; status 1 when there is one");
  Expect(cli.add_option("--stats", options.statsFile,
                        "write one JSON line of live counts per level start to FILE")
             ->type_name("FILE"),
         "a file name");
  cli.add_flag("--frame-stats", options.frameStats,
               "at exit, print one line of the level frames' median and 90th percentile times, "
               "processor time, draw calls and scene size");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::Success& done) {  // --help, --version
    // Success derives from ParseError, so it must be caught first, or --help would be reported as
    // a usage error. exit prints the requested text and gives 0.
    return cli.exit(done);
  } catch (const CLI::ParseError& error) {
    // Bad flags are a usage error, status 2 as shells expect. The whole usage would push the
    // message out of sight: one line says where it is.
    std::cerr << Explained(error) << "\n" << kUsageLine;
    return 2;
  }
  // The presets are the content's own, known once the content folder is.
  if (!options.quality.empty()) {
    // This also sets the content root and loads the presets, work that is done here only when
    // --quality was given.
    const std::vector<std::string> names = axel::QualityPresetNames(options);
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::string& name) { return SameLetters(name, options.quality); })) {
      std::cerr << "--quality: " << OneOf(names) << ", got " << options.quality << "\n"
                << kUsageLine;
      return 2;
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  // Static, and nothing else in this frame to clean up: in a browser the run goes on after
  // main has returned to the page, in frames that must stay as they are (see WebPage.h).
  static axel::RunOptions options;
  // What counts is whether a status is present, not its value: --help yields 0 and must still end
  // the process here.
  if (const std::optional<int> status = ParseCommandLine(argc, argv, options)) return *status;
  return axel::Run(options);
}

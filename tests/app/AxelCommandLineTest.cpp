// The axel executable as a shell sees it: exit statuses, the data directory, the store across
// two runs of the process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"
#include "engine/serial/Resources.h"
#include "engine/store/Store.h"
#include "support/RunCommand.h"
#include "support/TempContent.h"
#include "tools/stagebuilder/StageSet.h"

namespace {

using engine::test::Outcome;

// `prefix` runs before the binary: an environment, a timeout, a display wrapper.
Outcome RunAxel(const std::string& arguments, const std::string& prefix = "") {
  return engine::test::RunCommand(prefix + AXEL_BINARY + " " + arguments);
}

class AxelCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = std::filesystem::temp_directory_path() /
              ("axel-cli-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
  }
  void TearDown() override { std::filesystem::remove_all(dataDir); }
  std::string Headless(const std::string& more, int frames = 5) {
    return "--headless --dt 0.02 --frames " + std::to_string(frames) +
           " --log-level error --data-dir '" + dataDir.string() + "' " + more;
  }
  std::filesystem::path dataDir;
};

TEST_F(AxelCommandLine, BadFlagsSayWhatTheyExpectThenGiveTheUsageAndStatusTwo) {
  const struct {
    const char* arguments;
    const char* message;  // the first line
  } bad[] = {
      {"--no-such-flag", "The following argument was not expected: --no-such-flag"},
      {"--frames 0", "--frames: a whole number of at least 1, got 0"},
      {"--frames many", "--frames: a whole number of at least 1, got many"},
      {"--frames 2.5", "--frames: a whole number of at least 1, got 2.5"},
      {"--frames", "--frames: needs a value: a whole number of at least 1"},
      {"--dt -1", "--dt: a number of seconds from 0.0001 to 1, got -1"},
      {"--dt nan", "--dt: a number of seconds from 0.0001 to 1, got nan"},
      {"--seed -3", "--seed: a whole number from 0 to 18446744073709551615, got -3"},
      {"--log-level loud", "--log-level: one of info, warning, error or off, got loud"},
      {"--assets /no/such/folder", "--assets: an existing folder, got /no/such/folder"},
      {"--autoplay --autoplay-skill great",
       "--autoplay-skill: one of perfect, mixed or poor, got great"},
      {"--autoplay --levels 0", "--levels: a whole number of at least 1, got 0"},
      {"--quality ultra",
       "--quality: one of lowest, low, medium, balanced, high or highest, got ultra"},
      {"--device nokia",
       "--device: list or one of android-1080, android-1080-1500mb, android-720-2000mb, "
       "android-720, android-tablet, android-1200x1800, android-1440, iphone-notch, ipad, "
       "android-18x9, android-1440x3120, android-punch-hole, android-21x9, got nokia"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.arguments);
    const Outcome outcome = RunAxel(c.arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.output.substr(0, outcome.output.find('\n')), c.message);
    EXPECT_NE(outcome.output.find("Usage:"), std::string::npos) << outcome.output;
    // A short usage after it, so that the message stays in view.
    EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 2) << outcome.output;
  }
}

// What a newcomer reads first: the flags, the keys that play, and what the bot's skills are.
TEST_F(AxelCommandLine, HelpListsTheControlsAndTheBotsSkills) {
  const Outcome outcome = RunAxel("--help");
  EXPECT_EQ(outcome.status, 0);
  for (const char* part :
       {"--autoplay-quick-taps", "Left arrow or A", "Up arrow or W", "Down arrow or S", "Space",
        "Esc", "F1", "F11", "perfect", "mixed", "poor"}) {
    EXPECT_NE(outcome.output.find(part), std::string::npos) << part << "\n" << outcome.output;
  }
}

// A desktop standing in for a phone: the game's device code sees the phone and chooses for it,
// unless the command line asked for a preset.
TEST_F(AxelCommandLine, ADeviceProfileMakesTheGameChooseForThatPhone) {
  const Outcome list = RunAxel("--device list");
  EXPECT_EQ(list.status, 0);
  for (const char* phone : {"android-1080  ", "android-720  ", "iphone-notch  ", "ipad  "})
    EXPECT_NE(list.output.find(phone), std::string::npos) << list.output;

  const std::string game = "--headless --dt 0.02 --frames 3 --log-level info --data-dir '" +
                           dataDir.string() + "' --scene Game --device android-720";
  const Outcome chosen = RunAxel(game);
  EXPECT_EQ(chosen.status, 0) << chosen.output;
  for (const char* line : {"Setting Quality Level 1", "Current Resolution is 360 x 640 @ 60Hz",
                           "Current System Memory: 1000"})
    EXPECT_NE(chosen.output.find(line), std::string::npos) << line << "\n" << chosen.output;

  const Outcome held = RunAxel(game + " --quality high");
  EXPECT_EQ(held.status, 0) << held.output;
  EXPECT_NE(held.output.find("quality preset 1 not applied: High was asked for on the command "
                             "line"),
            std::string::npos)
      << held.output;
}

// The presets a run may ask for are the content's own: one renamed there is the name the flag
// takes, and the old name is refused with the new list.
TEST_F(AxelCommandLine, QualityTakesTheNamesOfTheContentsPresets) {
  const engine::test::TempContent content;
  content.WriteResource("Settings/QualityPresets", R"({"type": "QualityPresetList", "fields": {
      "defaultLevel": 0, "presets": [{"name": "Plain"}, {"name": "Ultra"}]}})");
  const std::string run = Headless("--assets '" + content.Dir().string() + "' --quality ");
  const Outcome renamed = RunAxel(run + "ULTRA");
  EXPECT_EQ(renamed.output.find("--quality"), std::string::npos) << renamed.output;
  const Outcome old = RunAxel(run + "highest");
  EXPECT_EQ(old.status, 2);
  EXPECT_EQ(old.output.substr(0, old.output.find('\n')),
            "--quality: one of plain or ultra, got highest");
}

// The walk over every screen on a notched phone finds nothing to say, says how many screens it
// saw, and leaves the player's progress alone although it fills its own store.
TEST_F(AxelCommandLine, TheLayoutCheckWalksEveryScreenAndLeavesProgressAlone) {
  const Outcome outcome = RunAxel(
      "--headless --device iphone-notch --layout-check --log-level "
      "info --data-dir '" +
      dataDir.string() + "'");
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  const std::regex summary("layout check: 15 screens at [0-9]+x[0-9]+, 0 fault\\(s\\)");
  EXPECT_TRUE(std::regex_search(outcome.output, summary)) << outcome.output;
  EXPECT_TRUE(!std::filesystem::exists(dataDir) || std::filesystem::is_empty(dataDir));
}

TEST_F(AxelCommandLine, VersionNamesTheProjectVersionAndTheCommit) {
  const Outcome outcome = RunAxel("--version");
  EXPECT_EQ(outcome.status, 0);
  const std::regex line("axel " AXEL_VERSION " \\(commit ([0-9a-f]{12}(-modified)?|unknown)\\)\n");
  EXPECT_TRUE(std::regex_match(outcome.output, line)) << outcome.output;
}

// Boot hands over to Game well before 200 frames; the run stops after Game's first and says when
// that frame ended, which is what a start-up timing wants rather than the exit.
TEST_F(AxelCommandLine, UntilSceneStopsAfterThatScenesFirstFrameAndSaysWhen) {
  const Outcome outcome =
      RunAxel("--headless --dt 0.02 --frames 200 --log-level info --data-dir '" + dataDir.string() +
              "' --until-scene Game");
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  const std::regex line(
      R"(\[info\] the first frame in "Game" ended [0-9.e-]+ s after the process started)");
  EXPECT_TRUE(std::regex_search(outcome.output, line)) << outcome.output;
}

TEST_F(AxelCommandLine, AHeadlessRunMakesTheDataDirectoryAndItsStore) {
  const Outcome outcome = RunAxel(Headless("--scene Sandbox"));
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_TRUE(std::filesystem::exists(dataDir / "prefs.db"));
  EXPECT_TRUE(std::filesystem::exists(dataDir / "prefs.db.bak"))
      << "a store that passed its check leaves a last good copy";
}

TEST_F(AxelCommandLine, ProgressWrittenByOneRunIsReadByTheNext) {
  // The boot scene's game stores the default player name on its first run.
  ASSERT_EQ(RunAxel(Headless("--scene Boot", 60)).status, 0);
  {
    auto store = engine::Store::Open(dataDir);
    EXPECT_EQ(store->GetString("PlayerName"), "Player");
    store->SetString("PlayerName", "Mirai");
  }
  ASSERT_EQ(RunAxel(Headless("--scene Boot", 60)).status, 0);
  auto store = engine::Store::Open(dataDir);
  EXPECT_EQ(store->GetString("PlayerName"), "Mirai") << "a stored name is kept, not reset";
}

// Warning and error lines of an output; a run that goes wrong says so in exactly one.
std::vector<std::string> Complaints(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("[warning]") || line.starts_with("[error]")) lines.push_back(line);
  }
  return lines;
}

// The scene is loaded before any frame: with no fixed frame time the loop keeps a real-time
// pace, so a run that got as far as its frames would not end within the timeout.
TEST_F(AxelCommandLine, ASceneThatCannotLoadIsOneErrorAndStatusTwoBeforeAnyFrame) {
  const struct {
    const char* scene;
    const char* says;
  } cases[] = {
      {"NoSuchScene", "scene \"NoSuchScene\" ("},
      {"../../etc/passwd", "scene \"../../etc/passwd\": a path may not contain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    const Outcome outcome = RunAxel("--headless --frames 1000000 --data-dir '" + dataDir.string() +
                                        "' --scene '" + c.scene + "'",
                                    "timeout 20 ");
    EXPECT_EQ(outcome.status, 2) << outcome.output;
    const std::vector<std::string> complaints = Complaints(outcome.output);
    ASSERT_EQ(complaints.size(), 1u) << outcome.output;
    EXPECT_NE(complaints[0].find(c.says), std::string::npos) << complaints[0];
  }
}

TEST_F(AxelCommandLine, ANameIsLoggedQuotedAndEscapedSoItCannotForgeALine) {
  // The shell that runs it has no $'...' quoting: printf writes the bytes.
  const Outcome outcome =
      RunAxel(Headless("--scene \"$(printf 'Boot\\n[error] forged\\r\\033[2J')\""));
  EXPECT_EQ(outcome.status, 2);
  const std::vector<std::string> complaints = Complaints(outcome.output);
  ASSERT_EQ(complaints.size(), 1u) << outcome.output;
  EXPECT_TRUE(complaints[0].starts_with("[error] scene \"Boot\\x0a[error] forged\\x0d\\x1b[2J\""))
      << complaints[0];
  EXPECT_EQ(outcome.output.find('\x1b'), std::string::npos);
}

TEST_F(AxelCommandLine, ADataDirectoryThatCannotBeUsed) {
  std::filesystem::create_directories(dataDir);
  std::ofstream(dataDir / "file") << "in the way";
  const std::string blocked = (dataDir / "file").string();
  // Named with --data-dir: the run does not go on without it.
  const Outcome named =
      RunAxel("--headless --dt 0.02 --frames 5 --data-dir '" + blocked + "/axel' --scene Sandbox");
  EXPECT_EQ(named.status, 2);
  ASSERT_EQ(Complaints(named.output).size(), 1u) << named.output;
  EXPECT_TRUE(Complaints(named.output)[0].starts_with("[error] --data-dir: data directory"))
      << named.output;
  // Chosen by default: progress stays in memory for the session, said once.
  const Outcome chosen = RunAxel("--headless --dt 0.02 --frames 5 --scene Sandbox",
                                 "env -u XDG_DATA_HOME HOME='" + blocked + "' ");
  EXPECT_EQ(chosen.status, 0) << chosen.output;
  ASSERT_EQ(Complaints(chosen.output).size(), 1u) << chosen.output;
  EXPECT_NE(Complaints(chosen.output)[0].find("progress is kept in memory"), std::string::npos);
}

// A data directory that is there but cannot hold the store: one line either way. Named with
// --data-dir, the run stops before any frame; chosen by default, it plays on in memory.
TEST_F(AxelCommandLine, ADataDirectoryThatCannotHoldTheStoreIsSaidOnce) {
  const std::filesystem::path home = dataDir / "home";
  const std::filesystem::path dir = home / ".local/share/axel";
  // Permissions do not hold root back: a read-only directory is tried as another user.
  const std::string asOtherUser =
      geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const struct {
    const char* label;
    std::function<void()> prepare;
    std::string as;
    const char* named;   // the one line with --data-dir
    const char* chosen;  // the one line when chosen by default
  } cases[] = {
      {"PrefsIsADirectory", [&] { std::filesystem::create_directories(dir / "prefs.db"); }, "",
       "[error] --data-dir: store prefs.db at ", "; settings are kept in memory for this session"},
      {"ReadOnlyDirectory",
       [&] {
         std::filesystem::create_directories(dir);
         std::filesystem::permissions(dataDir, std::filesystem::perms::all,
                                      std::filesystem::perm_options::add);
         std::filesystem::permissions(dir,
                                      std::filesystem::perms::owner_write |
                                          std::filesystem::perms::group_write |
                                          std::filesystem::perms::others_write,
                                      std::filesystem::perm_options::remove);
       },
       asOtherUser, "[error] --data-dir: data directory ", "; progress is kept in memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    c.prepare();
    const Outcome named = RunAxel(
        "--headless --dt 0.02 --frames 5 --scene Sandbox --data-dir '" + dir.string() + "'", c.as);
    EXPECT_EQ(named.status, 2);
    const std::vector<std::string> namedLines = Complaints(named.output);
    ASSERT_EQ(namedLines.size(), 1u) << named.output;
    EXPECT_TRUE(namedLines[0].starts_with(c.named)) << namedLines[0];
    const Outcome chosen = RunAxel("--headless --dt 0.02 --frames 5 --scene Sandbox",
                                   c.as + "env -u XDG_DATA_HOME HOME='" + home.string() + "' ");
    EXPECT_EQ(chosen.status, 0) << chosen.output;
    const std::vector<std::string> chosenLines = Complaints(chosen.output);
    ASSERT_EQ(chosenLines.size(), 1u) << chosen.output;
    EXPECT_NE(chosenLines[0].find(c.chosen), std::string::npos) << chosenLines[0];
  }
}

// Every file below `dir` with its bytes, by its path relative to `dir`.
std::map<std::string, std::string> FilesBelow(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[std::filesystem::relative(entry.path(), dir).string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// An analytics log that cannot be used is moved aside as it was, in one line, and the session's
// events go to a fresh one; the player's progress beside it is not touched.
TEST_F(AxelCommandLine, AnAnalyticsLogThatCannotBeUsedIsKeptAsideAndAFreshOneStarts) {
  const std::filesystem::path log = dataDir / "analytics.db";
  const auto sqlite = [&](const std::string& sql) {
    ASSERT_EQ(engine::test::RunCommand("sqlite3 '" + log.string() + "' \"" + sql + "\"").status, 0);
  };
  const struct {
    const char* label;
    std::function<void()> damage;
  } cases[] = {
      {"RandomBytes", [&] { std::ofstream(log, std::ios::binary) << std::string(3000, '\x5a'); }},
      {"CutShort",
       [&] {
         ASSERT_EQ(RunAxel(Headless("--scene Boot", 30)).status, 0);
         std::filesystem::remove(dataDir / "prefs.db");  // seeded again below
         std::filesystem::remove(dataDir / "prefs.db.bak");
         sqlite("CREATE TABLE padding (bytes BLOB); INSERT INTO padding VALUES (zeroblob(65536))");
         std::filesystem::resize_file(log, std::filesystem::file_size(log) / 2);
       }},
      {"ADirectory", [&] { std::filesystem::create_directories(log / "notes"); }},
      {"AForeignDatabase",
       [&] { sqlite("CREATE TABLE scores (player TEXT); INSERT INTO scores VALUES ('Mira')"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    c.damage();
    {
      auto store = engine::Store::Open(dataDir);
      store->SetString("PlayerName", "Mirai");
      store->SetInt("WalletBalance", 321);
    }
    const std::map<std::string, std::string> damaged = [&] {
      std::map<std::string, std::string> files;
      for (const auto& [path, bytes] : FilesBelow(dataDir))
        if (path.starts_with("analytics.db")) files[path] = bytes;
      return files;
    }();

    const Outcome outcome = RunAxel(Headless("--scene Boot", 30));
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    const std::vector<std::string> complaints = Complaints(outcome.output);
    ASSERT_EQ(complaints.size(), 1u) << outcome.output;
    const std::string prefix = "[error] event log " + log.string() + " is not a usable log (";
    EXPECT_TRUE(complaints[0].starts_with(prefix)) << complaints[0];
    EXPECT_TRUE(complaints[0].ends_with(", started a fresh log")) << complaints[0];

    std::string aside;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("analytics.db.corrupt-") && name.find('-', 21) == std::string::npos)
        aside = name;
    }
    ASSERT_FALSE(aside.empty());
    std::map<std::string, std::string> kept;
    for (const auto& [path, bytes] : FilesBelow(dataDir))
      if (path.starts_with(aside)) kept["analytics.db" + path.substr(aside.size())] = bytes;
    EXPECT_EQ(kept, damaged) << "kept aside byte for byte";
    EXPECT_TRUE(std::filesystem::is_regular_file(log));
    EXPECT_EQ(
        engine::test::RunCommand("sqlite3 '" + log.string() + "' 'SELECT count(*) > 0 FROM events'")
            .output,
        "1\n")
        << "the session's events are in the fresh log";
    auto store = engine::Store::Open(dataDir);
    EXPECT_EQ(store->GetString("PlayerName"), "Mirai");
    EXPECT_EQ(store->GetInt("WalletBalance"), 321);
  }
}

TEST_F(AxelCommandLine, WithoutADisplayAWindowedRunSaysSoInOneLineAndStatusOne) {
  const Outcome outcome = RunAxel("--frames 5 --data-dir '" + dataDir.string() + "'",
                                  "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 1) << outcome.output;
  EXPECT_TRUE(outcome.output.starts_with("[error] no display")) << outcome.output;
  EXPECT_NE(outcome.output.find("xvfb-run"), std::string::npos);
  EXPECT_NE(outcome.output.find("--headless"), std::string::npos);
}

TEST_F(AxelCommandLine, AWindowedRunLogsItsVideoDriver) {
  const Outcome outcome = RunAxel(
      "--frames 2 --scene Sandbox --data-dir '" + dataDir.string() + "'", AXEL_WITH_DISPLAY " ");
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_TRUE(outcome.output.starts_with("[info] video driver: ")) << outcome.output;
  // Where there is no card, the sound library's own reasoning stays out of the console.
  EXPECT_EQ(outcome.output.find("ALSA lib"), std::string::npos) << outcome.output;
}

}  // namespace

TEST_F(AxelCommandLine, BadStagesAreOneErrorLineAndStatusTwo) {
  const struct {
    const char* stage;
    const char* says;
  } bad[] = {{"Levels/NoSuchLevels:1", "no level database \"Levels/NoSuchLevels\""},
             {"Levels/TrackLevels:99", "past the end"},
             {"Configs/GameplayConfig:0", "is not a level database"},
             {"Levels/TrackLevels", "expected DATABASE:INDEX"},
             {"Levels/TrackLevels:two", "not a whole number"}};
  for (const auto& c : bad) {
    SCOPED_TRACE(c.stage);
    const Outcome outcome = RunAxel(Headless(std::string("--stage ") + c.stage, 1));
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.output.find(c.says), std::string::npos) << outcome.output;
    EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 1) << outcome.output;
  }
  // The zones are drawn over a stage, so without one the flag is an error too.
  const Outcome alone = RunAxel(Headless("--show-zones", 1));
  EXPECT_EQ(alone.status, 2);
  EXPECT_NE(alone.output.find("--show-zones: "), std::string::npos) << alone.output;
  EXPECT_EQ(std::count(alone.output.begin(), alone.output.end(), '\n'), 1) << alone.output;
  for (const char* good :
       {"--stage Levels/RinkLevels:4", "--stage Levels/RinkLevels:4 --show-zones"}) {
    const Outcome outcome = RunAxel(Headless(good, 3));
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_EQ(outcome.output, "") << outcome.output;
  }
}

// The bot through the process: a fresh install's first level (onboarding hands, a couples
// section, the end spin) played from its first frame to the satisfied level, whose road the
// trace shows; with the default of one level the run ends at the satisfied level.
TEST_F(AxelCommandLine, AutoplayPlaysTheFirstLevelThroughTheScreens) {
  std::filesystem::create_directories(dataDir);
  for (int level = 1; level <= 1; ++level) {
    SCOPED_TRACE(level);
    const std::filesystem::path trace = dataDir / ("trace" + std::to_string(level) + ".jsonl");
    const Outcome outcome = RunAxel(
        "--headless --scene Game --autoplay --autoplay-skill perfect --dt 0.0166 --seed 9 "
        "--frames 20000 --log-level error --data-dir '" +
        dataDir.string() + "' --trace '" + trace.string() + "'");
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    std::ifstream in(trace);
    std::map<std::string, int> counts;
    std::vector<std::string> order;
    for (std::string line; std::getline(in, line);) {
      const size_t at = line.find("\"type\":\"");
      ASSERT_NE(at, std::string::npos) << line;
      const size_t from = at + 8;
      const std::string type = line.substr(from, line.find('"', from) - from);
      if (counts[type]++ == 0) order.push_back(type);
    }
    EXPECT_EQ(counts["GameEvents.ActivitySatisfied"], 1);
    EXPECT_EQ(counts["GameEvents.OnFinalJump"], 1);
    EXPECT_GE(counts["GameEvents.ButtonPressed"], 5);
    EXPECT_GE(counts["GameEvents.EndSpinTap"], 5);
    const auto first = [&](const std::string& type) {
      return std::find(order.begin(), order.end(), type) - order.begin();
    };
    EXPECT_LT(first("GameEvents.ActivityStart"), first("GameEvents.ButtonPressed"));
    EXPECT_LT(first("GameEvents.FinishLineReached"), first("GameEvents.ActivitySatisfied"));
    EXPECT_LT(first("GameEvents.ActivitySatisfied"), static_cast<long>(order.size()));
  }
}

// The game's own content with short stages in place of the level lists' (the same builder
// makes them: obstacles of every move, the onboarding steps, a couples section, gems, the
// finish and its end points), so that a level is a few seconds of play and twenty of them fit
// a test. Everything else (scenes, screens, skaters, environments) is the real content, linked.
std::filesystem::path ShortLevelContent(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const fs::path real = AXEL_ASSETS_DIR;
  fs::create_directories(dir / "stages");
  fs::create_directories(dir / "Resources/Levels");
  fs::create_directory_symlink(real / "scenes", dir / "scenes");
  for (const auto& entry : fs::directory_iterator(real / "Resources")) {
    if (entry.path().filename() != "Levels")
      fs::create_symlink(entry.path(), dir / "Resources" / entry.path().filename());
  }
  for (const auto& entry : fs::directory_iterator(real / "Resources/Levels")) {
    const std::string name = entry.path().filename().string();
    if (name != "Track" && name != "Rink" && name.find("Levels.json") == std::string::npos)
      fs::create_symlink(entry.path(), dir / "Resources/Levels" / name);
  }
  fs::copy_file(real / "stages/Looks.json", dir / "stages/Looks.json");
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / "stages" / (name + ".json")) << text;
  };
  write("Track 01", R"({"kind": "Track", "environment": "Alpine Lake", "onboarding": true,
    "obstacleStart": 30, "obstacleGap": 30,
    "obstacles": ["S ob", "J ob", "C ob", "-", "J couples ob", "-", "J couples"],
    "gems": [{"after": -1, "count": 3}, {"after": 1, "count": 3}], "endPoints": 3})");
  write("Track 02", R"({"kind": "Track", "environment": "Pink Sunset", "obstacleStart": 30,
    "obstacleGap": 30, "obstacles": ["J m1", "S", "C", "J", "S", "C"],
    "gems": [{"after": 0, "pattern": "arc", "count": 3}], "endPoints": 3})");
  write("Rink 01", R"({"kind": "Rink", "environment": "Night Rink", "radii": [34, 22],
    "tweenPositions": 4, "obstacleGap": 19, "obstacles": ["J", "S", "C", "J", "S", "C", "J"],
    "gems": [{"after": 0, "count": 3}], "endPoints": 3})");
  const stagetool::BuiltContent built = stagetool::BuildContent(dir);
  for (const auto& [relative, text] : built.files) {
    // Only the level lists and their stages are this content's own; the rest is linked, and
    // writing it would write through the link into the real content while others read it.
    if (relative.generic_string().rfind("Resources/Levels/", 0) != 0) continue;
    if (fs::is_symlink(dir / "Resources/Levels" /
                       *relative.lexically_relative("Resources/Levels").begin()))
      continue;
    fs::create_directories((dir / relative).parent_path());
    std::ofstream(dir / relative) << text;
  }
  return dir;
}

// The report over what a bot's run left in the analytics log, against the bus's own record of
// the run: every gem paid, whether in a level or between two (a claimed bonus).
TEST_F(AxelCommandLine, TheReportOfABotsRunCountsTheGemsTheTracePaid) {
  std::filesystem::create_directories(dataDir);
  std::ofstream(dataDir / "remote_config.json")
      << R"({"rewarded_seconds": 1, "interstitial_seconds": 1, "ad_load_seconds": 0.2})";
  const std::filesystem::path trace = dataDir / "trace.jsonl";
  const std::filesystem::path content = ShortLevelContent(dataDir / "content");
  const Outcome outcome = RunAxel("--assets '" + content.string() +
                                  "' --headless --autoplay --autoplay-skill mixed --dt 0.0166 "
                                  "--seed 11 --levels 5 --log-level error --data-dir '" +
                                  dataDir.string() + "' --trace '" + trace.string() + "'");
  ASSERT_EQ(outcome.status, 0) << outcome.output;
  long long paid = 0;
  long long paidBetweenLevels = 0;  // after a level's end, before the next level starts
  bool betweenLevels = false;
  std::ifstream traced(trace);
  for (std::string line; std::getline(traced, line);) {
    const nlohmann::json record = nlohmann::json::parse(line);
    if (record["type"] == "GameEvents.ActivitySatisfied") betweenLevels = true;
    if (record["type"] == "GameEvents.ActivityStart") betweenLevels = false;
    if (record["type"] == "GameEvents.AddToWallet") {
      const int amount = record["fields"]["Amount"].get<int>();
      ASSERT_GE(amount, 0) << "the bot buys nothing";
      paid += amount;
      if (betweenLevels) paidBetweenLevels += amount;
    }
  }
  ASSERT_GT(paidBetweenLevels, 0) << "the run claims a bonus, which no level's own gems count";
  ASSERT_GT(paid, 0);
  const Outcome report = engine::test::RunCommand(std::string(AXEL_REPORT_BINARY) +
                                                  " --json --data-dir '" + dataDir.string() + "'");
  ASSERT_EQ(report.status, 0) << report.output;
  const nlohmann::json summary = nlohmann::json::parse(report.output);
  EXPECT_EQ(summary["levels"]["completed"], 5);
  EXPECT_EQ(summary["gems"]["earned"], paid);
}

// Twenty levels in one process, through every screen between them. The progress stored, the
// wallet against the bus's own record of every payment, and the live counts at each level start
// (after the first two, which fill caches) tell whether a level leaves something behind. The
// levels are short ones and the ads are kept short through the remote variables: their flow
// is the same, only the waits shrink.
TEST_F(AxelCommandLine, AutoplayPlaysTwentyLevelsInOneProcessAndLeavesNothingBehind) {
  constexpr int kLevels = 20;
  std::filesystem::create_directories(dataDir);
  std::ofstream(dataDir / "remote_config.json")
      << R"({"rewarded_seconds": 1, "interstitial_seconds": 1, "ad_load_seconds": 0.2})";
  const std::filesystem::path trace = dataDir / "trace.jsonl";
  const std::filesystem::path stats = dataDir / "stats.jsonl";
  const std::filesystem::path content = ShortLevelContent(dataDir / "content");
  const Outcome outcome =
      RunAxel("--assets '" + content.string() +
              "' --headless --autoplay --autoplay-skill mixed --dt 0.0166 "
              "--seed 5 --levels " +
              std::to_string(kLevels) + " --log-level error --data-dir '" + dataDir.string() +
              "' --trace '" + trace.string() + "' --stats '" + stats.string() + "'");
  ASSERT_EQ(outcome.status, 0) << outcome.output;

  int paid = 0;  // every change of the wallet: payments in, purchases (negative) out
  std::map<std::string, int> satisfied;
  std::ifstream traced(trace);
  for (std::string line; std::getline(traced, line);) {
    const nlohmann::json record = nlohmann::json::parse(line);
    if (record["type"] == "GameEvents.AddToWallet") paid += record["fields"]["Amount"].get<int>();
    if (record["type"] == "GameEvents.ActivitySatisfied")
      ++satisfied[record["fields"]["Activity"].get<std::string>()];
  }
  EXPECT_EQ(satisfied["TrackActivity"] + satisfied["RinkActivity"], kLevels);
  EXPECT_GT(satisfied["TrackActivity"], 0);
  EXPECT_GT(satisfied["RinkActivity"], 0);

  const std::unique_ptr<engine::Store> store = engine::Store::Open(dataDir);
  EXPECT_EQ(store->GetInt("LevelsCleared", 0), kLevels);
  EXPECT_EQ(store->GetInt("TrackLevelIndex", 0), satisfied["TrackActivity"]);
  EXPECT_EQ(store->GetInt("RinkLevelIndex", 0), satisfied["RinkActivity"]);
  EXPECT_EQ(store->GetInt("WalletBalance", 0), paid);

  std::vector<nlohmann::json> starts;
  std::ifstream counted(stats);
  for (std::string line; std::getline(counted, line);)
    starts.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(starts.size(), static_cast<size_t>(kLevels));
  const auto counts = [](nlohmann::json line) {
    for (const char* loose : {"level", "rss_kb", "heap_kb", "assets", "template_objects"})
      line.erase(loose);
    return line;
  };
  for (size_t i = 0; i < starts.size(); ++i) {
    EXPECT_EQ(starts[i]["level"], static_cast<int>(i) + 1);
    if (i > 2) {
      EXPECT_EQ(counts(starts[i]), counts(starts[2])) << "level " << i + 1;
    }
  }
}

namespace {

class AxelRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("axel-run-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path dir;
};

// What a player's game does may not hang on what is drawn: particles, the sky and shadows of
// a preset, or a window at all. The same seed and frame time make the same bus records, byte
// for byte (900 frames run well past the gems of the first section, where the presets' particle
// budgets once made two games of one).
std::string TraceOf(const std::filesystem::path& data, const std::string& how,
                    const std::string& prefix = "") {
  std::filesystem::create_directories(data);
  // Answered before, as a returning player's is, so that no question holds a window's start.
  engine::Store::Open(data)->SetInt("Kits.Consent", 1);
  const Outcome outcome = RunAxel(
      how +
          " --scene Game --autoplay --autoplay-skill perfect --dt 0.0166 --seed 9 --frames 900 "
          "--log-level error --data-dir '" +
          data.string() + "' --trace '" + (data / "trace.jsonl").string() + "'",
      prefix);
  EXPECT_EQ(outcome.status, 0) << how << ": " << outcome.output;
  std::ifstream in(data / "trace.jsonl", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(AxelRunTest, TheTraceIsTheSameAtTheLowestAndHighestPresets) {
  const std::string lowest = TraceOf(dir / "lowest", "--headless --quality lowest");
  ASSERT_NE(lowest.find("GameEvents.AddToWallet"), std::string::npos) << "gems were collected";
  EXPECT_TRUE(lowest == TraceOf(dir / "highest", "--headless --quality highest"))
      << "the highest preset plays another game";
}

TEST_F(AxelRunTest, TheTraceIsTheSameInAWindowAsHeadless) {
  const std::string headless = TraceOf(dir / "headless", "--headless --quality lowest");
  EXPECT_TRUE(headless == TraceOf(dir / "windowed", "--quality lowest", AXEL_WITH_DISPLAY " "))
      << "a window plays another game";
}

// A run told to stop by a signal stops where a frame ends, even when the signal comes while a
// level's end loads the next scene: the store closed (no write-ahead log left behind) and
// readable, what was played kept, and the status a shell expects of that signal.
TEST_F(AxelRunTest, SIGTERMAndSIGINTEndTheRunAtAFramesEndWithTheStoreClosed) {
  const struct {
    int signal;
    const char* after;  // the trace record after which it is sent
    int levels;         // what the store holds then
  } cases[] = {
      {SIGTERM, "\"type\":\"GameEvents.ActivityComplete\"", 1},
      {SIGINT, "\"type\":\"GameEvents.ActivityStart\"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    const std::filesystem::path data = dir / std::to_string(c.signal);
    std::filesystem::create_directories(data);
    const std::filesystem::path trace = data / "trace.jsonl";
    const std::string command =
        std::string("exec ") + AXEL_BINARY +
        " --headless --scene Game --autoplay --autoplay-quick-taps --autoplay-skill perfect "
        "--levels 3 --dt 0.0166 --seed 4 --frames 100000 --log-level info --data-dir '" +
        data.string() + "' --trace '" + trace.string() + "' > '" + (data / "out.txt").string() +
        "' 2>&1";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    bool seen = false;
    for (int tries = 0; tries < 6000 && !seen; ++tries) {
      seen = Read(trace).find(c.after) != std::string::npos;
      if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(seen) << Read(data / "out.txt");
    kill(child, c.signal);
    int raw = 0;
    ASSERT_EQ(waitpid(child, &raw, 0), child);
    const std::string out = Read(data / "out.txt");
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by the signal itself, not at a frame's end\n" << out;
    EXPECT_EQ(WEXITSTATUS(raw), 128 + c.signal) << out;
    EXPECT_NE(out.find(c.signal == SIGTERM ? "SIGTERM ended the run" : "SIGINT ended the run"),
              std::string::npos)
        << out;
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.db-wal")) << "the store was not closed";
    auto store = engine::Store::Open(data);
    EXPECT_EQ(store->Opening(), engine::StoreOpening::Opened);
    EXPECT_EQ(store->GetInt("LevelsCleared", 0), c.levels);
  }
}

// Every tap of the bot pressed and let go in one frame: the whole way through two levels and
// the screens between them (the first free claim and the leaderboard's next load the scene).
TEST_F(AxelRunTest, TheBotsOneFrameTapsPlayTwoLevelsThroughEveryScreen) {
  const Outcome outcome = RunAxel(
      "--headless --scene Game --autoplay --autoplay-quick-taps --autoplay-skill perfect "
      "--levels 2 --dt 0.0166 --seed 5 --frames 40000 --log-level error --data-dir '" +
          dir.string() + "'",
      "timeout 280 ");
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_EQ(engine::Store::Open(dir)->GetInt("LevelsCleared", 0), 2);
}

}  // namespace

namespace {

// Where in a recording a sound begins: the lag, in samples between `from` and `to`, at which the
// recording's middle (left plus right) best matches the sound's own opening, and how well it
// matches there (1 is the sound alone). Music and other sounds under it lower the match, not
// the place.
struct Onset {
  long at = -1;
  double match = 0.0;
};
Onset FindOnset(const std::vector<float>& mid, const std::vector<float>& sound, long from,
                long to) {
  const size_t length = std::min<size_t>(sound.size(), 4800);  // its first 100 ms
  double own = 0.0;
  for (size_t i = 0; i < length; ++i)
    own += static_cast<double>(sound[i]) * sound[i];
  Onset best;
  for (long lag = std::max(from, 0L); lag < to; ++lag) {
    if (static_cast<size_t>(lag) + length > mid.size()) break;
    double dot = 0.0;
    double heard = 0.0;
    for (size_t i = 0; i < length; ++i) {
      const double sample = mid[static_cast<size_t>(lag) + i];
      dot += sample * sound[i];
      heard += sample * sample;
    }
    const double match = heard > 0.0 ? dot / std::sqrt(heard * own) : 0.0;
    if (match > best.match) best = {lag, match};
  }
  return best;
}

// The bot's first level with its sound recorded: each cue starts within 30 ms of the frame that
// published its moment on the bus, whatever else plays (the music, the glide, the other cues),
// and the two channels differ. The recording follows the frames' time, so a frame's sound
// begins where that frame's share of the recording does.
TEST_F(AxelCommandLine, EachCueSoundsWithinThirtyMillisecondsOfItsMoment) {
  constexpr double kDt = 0.0166;
  constexpr long kRate = 48000;
  std::filesystem::create_directories(dataDir);
  const std::filesystem::path trace = dataDir / "trace.jsonl";
  const std::filesystem::path wav = dataDir / "level.wav";
  const std::filesystem::path content = ShortLevelContent(dataDir / "content");
  const Outcome outcome = RunAxel("--assets '" + content.string() +
                                  "' --headless --autoplay --autoplay-skill perfect --dt 0.0166 "
                                  "--seed 1 --log-level error --data-dir '" +
                                  dataDir.string() + "' --trace '" + trace.string() +
                                  "' --audio-out '" + wav.string() + "'");
  ASSERT_EQ(outcome.status, 0) << outcome.output;

  std::ifstream file(wav, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 44u);
  const auto sample = [&](size_t at) {
    const auto low = static_cast<uint8_t>(bytes[at]);
    const auto high = static_cast<uint8_t>(bytes[at + 1]);
    return static_cast<float>(static_cast<int16_t>(low | (high << 8))) / 32768.0f;
  };
  std::vector<float> mid((bytes.size() - 44) / 4);
  double side = 0.0;
  double total = 0.0;
  for (size_t i = 0; i < mid.size(); ++i) {
    const float left = sample(44 + 4 * i);
    const float right = sample(46 + 4 * i);
    mid[i] = 0.5f * (left + right);
    side += 0.25 * (left - right) * (left - right);
    total += 0.5 * (left * left + right * right);
  }
  EXPECT_GT(side, 0.01 * total) << "the channels are (nearly) the same";

  engine::Engine engine;
  engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
  engine::AudioOptions options;
  options.output = engine::AudioOutput::Pulled;
  engine::AudioSystem::Install(engine, options);
  const engine::Ref<engine::SoundBank> bank =
      engine::Resources::Load<engine::SoundBank>("Audio/SoundBank");
  ASSERT_TRUE(bank);
  const std::map<std::string, std::string> cues = {{"GameEvents.FinishLineReached", "FinishLine"},
                                                   {"GameEvents.CouplesStart", "CouplesStart"},
                                                   {"GameEvents.ActivitySatisfied", "Landing"}};
  std::map<std::string, int> heard;
  std::ifstream traced(trace);
  // A cue that starts while a grade's fanfare still rings, and after a perfect in slow motion,
  // must still be heard in its own shape: one that came that close is noted, so that the run is
  // known to have tried the case.
  long lastGradeFrame = -1000;
  int underFanfare = 0;
  for (std::string line; std::getline(traced, line);) {
    const nlohmann::json record = nlohmann::json::parse(line);
    const std::string type = record["type"].get<std::string>();
    const long frame = record["frame"].get<long>();
    if (type == "GameEvents.ShowReaction") lastGradeFrame = frame;
    const auto cue = cues.find(type);
    if (cue == cues.end()) continue;
    if (static_cast<double>(frame - lastGradeFrame) * kDt < 0.2) ++underFanfare;
    SCOPED_TRACE(cue->first + " at frame " + std::to_string(frame));
    const engine::SoundRecipe* recipe = bank->FindSound(cue->second);
    ASSERT_NE(recipe, nullptr);
    const std::vector<float> sound = engine::Synthesize(*recipe, static_cast<int>(kRate));
    const auto moment =
        static_cast<long>(std::lround(static_cast<double>(frame - 1) * kDt * kRate));
    const Onset onset = FindOnset(mid, sound, moment - kRate / 10, moment + kRate / 10);
    EXPECT_GT(onset.match, 0.5) << cue->second << " is not heard near its moment";
    EXPECT_GE(onset.at - moment, -kRate * 2 / 1000) << cue->second << " sounds before it";
    EXPECT_LE(onset.at - moment, kRate * 30 / 1000) << cue->second << " sounds late";
    ++heard[cue->first];
  }
  for (const auto& [event, sound] : cues)
    EXPECT_GE(heard[event], 1) << event << " never came";
  EXPECT_GE(underFanfare, 1) << "no cue came under a grade's fanfare: the run no longer tries it";
}

}  // namespace

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace axel {

// Everything the command line can ask of a run.
struct RunOptions {
  bool headless = false;
  std::string scene = "Boot";
  std::optional<int> frames;  // run this many frames, then quit
  std::optional<float> dt;    // fixed frame time: runs repeat exactly with a seed
  std::optional<uint64_t> seed;
  std::string dataDir;    // empty: the platform's data directory
  std::string assetsDir;  // empty: the content folder this build was made from
  std::string logLevel = "info";
  std::string traceFile;   // "-" writes to standard output
  std::string screenshot;  // windowed: write the last frame drawn to this PNG file
  std::string stage;       // "Levels/TrackLevels:3": the stage the StagePreview scene shows
  bool showZones = false;  // the stage preview draws each obstacle's start zone
  std::string quality;     // a quality preset by name for this run; empty: the stored one
  std::string untilScene;  // quit after the first frame run in this scene (start-up timing)
  bool autoplay = false;   // a bot plays through the real input
  std::string autoplaySkill = "mixed";
  bool autoplayQuickTaps = false;  // the bot's taps press and let go in one frame
  int levels = 1;                  // the bot's run ends after this many satisfied levels
  std::string audioOut;            // record what the mixer produces to this WAV file
  std::string device;              // a phone profile the desktop stands in for; "list" lists them
  bool overlay = false;            // the debug overlay shows from the first frame
  std::string statsFile;           // one JSON line of live counts per level start
  bool frameStats = false;         // at exit, one line of the level frames' times and draws
  // Walk every screen and report what the phone's shape cuts or hides, instead of playing.
  bool layoutCheck = false;
};

// Runs the game until it quits or the frame budget is spent; the process exit status.
int Run(const RunOptions& options);

// The names of the content's quality presets, from its asset in the content folder the options
// name (the engine's own list when the asset cannot be used, after an error line saying why):
// the presets a run may ask for with --quality.
std::vector<std::string> QualityPresetNames(const RunOptions& options);

}  // namespace axel

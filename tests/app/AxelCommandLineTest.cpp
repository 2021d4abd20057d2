// The axel executable as a shell sees it: exit statuses, the data directory, the store across
// two runs of the process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/Store.h"
#include "support/RunCommand.h"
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
  const Outcome good = RunAxel(Headless("--stage Levels/RinkLevels:4", 3));
  EXPECT_EQ(good.status, 0) << good.output;
  EXPECT_EQ(good.output, "") << good.output;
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
    "obstacles": ["S ob", "J ob", "C ob", "-", "J couples ob", "J couples"],
    "gems": [{"after": -1, "count": 3}, {"after": 1, "count": 3}], "endPoints": 3})");
  write("Track 02", R"({"kind": "Track", "environment": "Pink Sunset", "obstacleStart": 30,
    "obstacleGap": 30, "obstacles": ["J m1", "S", "C"],
    "gems": [{"after": 0, "pattern": "arc", "count": 3}], "endPoints": 3})");
  write("Rink 01", R"({"kind": "Rink", "environment": "Night Rink", "radii": [34, 22],
    "tweenPositions": 4, "obstacleGap": 19, "obstacles": ["J", "S", "C", "J", "S", "C", "J"],
    "gems": [{"after": 0, "count": 3}], "endPoints": 3})");
  const stagetool::BuiltContent built = stagetool::BuildContent(dir);
  for (const auto& [relative, text] : built.files) {
    // Only the level lists and their stages are this content's own; the rest is linked.
    if (relative.generic_string().rfind("Resources/Levels/", 0) != 0) continue;
    fs::create_directories((dir / relative).parent_path());
    std::ofstream(dir / relative) << text;
  }
  return dir;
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
    for (const char* loose : {"level", "rss_kb", "assets", "template_objects"})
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

// The axel executable as a shell sees it: exit statuses, the data directory, the store across
// two runs of the process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/Store.h"

namespace {

struct Outcome {
  int status = -1;
  std::string output;  // stdout and stderr together
};

Outcome RunAxel(const std::string& arguments) {
  const std::string command = std::string(AXEL_BINARY) + " " + arguments + " 2>&1";
  Outcome outcome;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return outcome;
  std::array<char, 4096> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()) != nullptr) {
    outcome.output += buffer.data();
  }
  const int raw = pclose(pipe.release());
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return outcome;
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

TEST_F(AxelCommandLine, BadFlagsGiveTheUsageAndStatusTwo) {
  const char* bad[] = {"--no-such-flag",
                       "--frames 0",
                       "--frames many",
                       "--dt -1",
                       "--log-level loud",
                       "--assets /no/such/folder",
                       "--autoplay --autoplay-skill great",
                       "--autoplay --levels 0"};
  for (const char* arguments : bad) {
    SCOPED_TRACE(arguments);
    const Outcome outcome = RunAxel(arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.output.find("Usage:"), std::string::npos) << outcome.output;
  }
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

TEST_F(AxelCommandLine, AMissingSceneIsOneErrorAndTheRunGoesOn) {
  const Outcome outcome = RunAxel(Headless("--scene NoSuchScene"));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.output.find("NoSuchScene"), std::string::npos) << outcome.output;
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
// trace shows. One level is the whole run while no end screen leads to the next.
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

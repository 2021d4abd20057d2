// Every stage of both level lists played by the bot in its own process: a perfect player never
// falls, and every fall a mixed player makes is one the level's own fail counters count. Each
// group of stages is a case of its own, so the groups run side by side.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/store/EventLog.h"
#include "engine/store/Store.h"
#include "support/RunCommand.h"
#include "tools/common/StageRun.h"

namespace {

namespace fs = std::filesystem;

// Stages per case: some ten seconds of sanitized play each.
constexpr int kGroupSize = 4;
// Under the sanitizers a level costs some twenty times its plain CPU time (ten seconds and more
// of a loaded machine), so that build plays every ninth stage of each list; every stage is
// still proved passable by the content check, and plain builds play them all.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kStride = 9;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kStride = 9;
#else
constexpr int kStride = 1;
#endif
#else
constexpr int kStride = 1;
#endif

size_t StageCount(const std::string& database) {
  std::ifstream in(fs::path(AXEL_ASSETS_DIR) / "Resources/Levels" / (database + ".json"));
  const nlohmann::json document = nlohmann::json::parse(in);
  return document["fields"]["dynamicStages"].size();
}

struct Played {
  int status = 0;
  std::string output;
  int falls = 0;     // reactions shown as a fall
  int counted = -1;  // the level's fail counters as it reported them; -1 none reported
  bool satisfied = false;
};

// One level of the list's stage `index`, as a player who has cleared the first-run lessons
// meets it (the onboarding stage, index 0 of the tracks, as a new player).
// `dt` is the frame time: a slow phone's frames carry the skater further each, past a thin start
// zone between two of them, and its thumb's drags take fewer frames.
Played Play(const std::string& database, int index, const std::string& skill, int seed,
            const char* dt = "0.0166") {
  // mkdtemp: the cases run side by side, some on the same stage.
  std::string pattern = (fs::temp_directory_path() / "axel-fair-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {-1, "cannot make a data folder", 0, -1, false};
  const fs::path dir = pattern;
  tools::PrepareStageRun(dir, database == "RinkLevels", index);
  const fs::path trace = dir / "trace.jsonl";
  const engine::test::Outcome outcome = engine::test::RunCommand(
      std::string(AXEL_BINARY) + " --headless --autoplay --autoplay-skill " + skill +
      " --levels 1 --dt " + dt + " --seed " + std::to_string(seed) +
      " --log-level error --data-dir '" + dir.string() + "' --trace '" + trace.string() + "'");
  Played played;
  played.status = outcome.status;
  played.output = outcome.output;
  std::ifstream traced(trace);
  for (std::string line; std::getline(traced, line);) {
    // The line being written as the process quits may be cut short; it is after the level.
    const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
    if (record.is_discarded()) continue;
    if (record["type"] == "GameEvents.ShowReaction" && record["fields"]["index"] == 3)
      ++played.falls;
    if (record["type"] == "GameEvents.ActivitySatisfied") played.satisfied = true;
  }
  if (const auto log = engine::EventLog::OpenForReading(dir / "analytics.db")) {
    for (const engine::EventLogRecord& event : log->ReadAll()) {
      if (event.source != "publisher" || event.name != "level_complete") continue;
      const nlohmann::json data = nlohmann::json::parse(event.data);
      played.counted = data.value("FailedSpins", 0) + data.value("failedJumps", 0) +
                       data.value("FailedCrouches", 0);
    }
  }
  fs::remove_all(dir);
  return played;
}

struct Group {
  const char* database;
  int first;
};

class FairPlay : public ::testing::TestWithParam<Group> {};

TEST_P(FairPlay, APerfectPlayerNeverFallsAndEveryMixedFallIsCounted) {
  const Group group = GetParam();
  const int count = static_cast<int>(StageCount(group.database));
  if (group.first >= count) GTEST_SKIP() << "the list has " << count << " stages";
  bool mixedPlayed = false;
  for (int index = group.first; index < std::min(count, group.first + kGroupSize); ++index) {
    if (index % kStride != 0) continue;
    SCOPED_TRACE(std::string(group.database) + ":" + std::to_string(index));
    const Played perfect = Play(group.database, index, "perfect", 301 + index);
    ASSERT_EQ(perfect.status, 0) << perfect.output;
    EXPECT_TRUE(perfect.satisfied);
    EXPECT_EQ(perfect.falls, 0) << "a player who does everything right fell";
    // The mixed player on one stage of a group keeps the run's cost down and still meets every
    // kind of obstacle, couples throws and rink bends.
    if (mixedPlayed || (kStride > 1 && (index / kStride) % 2 != 0)) continue;
    mixedPlayed = true;
    const Played mixed = Play(group.database, index, "mixed", 7 + index);
    ASSERT_EQ(mixed.status, 0) << mixed.output;
    EXPECT_EQ(mixed.counted, mixed.falls) << "a fall the level's fail counters missed";
  }
}

std::vector<Group> Groups() {
  std::vector<Group> groups;
  for (const char* database : {"TrackLevels", "RinkLevels"}) {
    for (int first = 0; first < (std::string(database) == "RinkLevels" ? 24 : 48);
         first += kGroupSize)
      groups.push_back({database, first});
  }
  return groups;
}

INSTANTIATE_TEST_SUITE_P(Stages, FairPlay, ::testing::ValuesIn(Groups()),
                         [](const ::testing::TestParamInfo<Group>& info) {
                           return std::string(info.param.database) + "From" +
                                  std::to_string(info.param.first);
                         });

// Slow phones: stages whose thin zones a 15 or 20 fps frame steps over, couples throws whose
// drag must fit the perfect window in fewer frames, and a rink's bends. Every frame rate is
// otherwise proved by the same code as the 60 fps cases above, so a few stages suffice.
struct SlowStage {
  const char* database;
  int index;
  const char* dt;
};

class SlowFrames : public ::testing::TestWithParam<SlowStage> {};

TEST_P(SlowFrames, APerfectPlayerNeverFallsAndEveryMixedFallIsCounted) {
  const SlowStage stage = GetParam();
  const Played perfect = Play(stage.database, stage.index, "perfect", 301 + stage.index, stage.dt);
  ASSERT_EQ(perfect.status, 0) << perfect.output;
  EXPECT_TRUE(perfect.satisfied);
  EXPECT_EQ(perfect.falls, 0) << "a player who does everything right fell at " << stage.dt << " s";
  const Played mixed = Play(stage.database, stage.index, "mixed", 7 + stage.index, stage.dt);
  ASSERT_EQ(mixed.status, 0) << mixed.output;
  EXPECT_EQ(mixed.counted, mixed.falls) << "a fall the level's fail counters missed";
}

INSTANTIATE_TEST_SUITE_P(
    Stages, SlowFrames,
    ::testing::Values(SlowStage{"TrackLevels", 3, "0.066"}, SlowStage{"TrackLevels", 13, "0.05"},
                      SlowStage{"TrackLevels", 14, "0.066"}, SlowStage{"RinkLevels", 10, "0.066"}),
    [](const ::testing::TestParamInfo<SlowStage>& info) {
      std::string dt = info.param.dt;
      for (char& c : dt)
        if (c == '.') c = '_';
      return std::string(info.param.database) + std::to_string(info.param.index) + "At" + dt;
    });

}  // namespace

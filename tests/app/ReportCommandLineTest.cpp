// axel-report as a shell runs it, over analytics logs written the way the kits write them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/store/EventLog.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

using engine::test::Outcome;

// The arguments are appended to the binary's path as one command string with no escaping, so a
// caller has to quote whatever the shell would otherwise split.
Outcome Report(const std::string& arguments) {
  return engine::test::RunCommand(std::string(AXEL_REPORT_BINARY) + " " + arguments);
}

class ReportCommandLine : public ::testing::Test {
 protected:
  // The process id keeps parallel runs apart and the test name keeps tests within one run apart.
  // Clearing the directory first matters because process ids come round again, and a leftover
  // database would make the missing-log case fail.
  ReportCommandLine()
      : dir(fs::temp_directory_path() /
            ("axel-report-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~ReportCommandLine() override { fs::remove_all(dir); }
  // The single quotes keep a temporary path with spaces in one argument.
  std::string DirFlag() const { return "--data-dir '" + dir.string() + "'"; }
  fs::path dir;
};

TEST_F(ReportCommandLine, AMissingOrEmptyLogIsSaidInOneLine) {
  Outcome missing = Report(DirFlag());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.output, "no analytics database at " + (dir / "analytics.db").string() + "\n");
  // Opening a log is enough to create the database, and the returned handle is dropped at once.
  // The second run therefore finds a file without events and exits with 0 instead of 1. Its notice
  // is plain text even though --json was asked for.
  engine::EventLog::Open(dir / "analytics.db");
  Outcome empty = Report(DirFlag() + " --json");
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.output,
            "the analytics database " + (dir / "analytics.db").string() + " holds no events yet\n");
}

TEST_F(ReportCommandLine, SummarisesSessionsLevelsGradesGemsAndAds) {
  {
    auto log = engine::EventLog::Open(dir / "analytics.db");
    const auto add = [&](const char* source, const char* name, const char* data) {
      log->Append(1.0, source, name, data);
    };
    add("mediation", "initialize", "{}");
    add("publisher", "level_started", R"({"TotalLevelsCompleted":0})");
    add("publisher", "level_complete",
        R"({"TotalLevelsCompleted":1,"PerfectSpins":2,"FailedSpins":1,"PerfectJumps":3,"failedJumps":0,"PerfectCrouches":1,"FailedCrouches":2,"StageScore":40})");
    add("mediation", "initialize", "{}");
    add("publisher", "level_started", R"({"TotalLevelsCompleted":1})");
    add("publisher", "rv_request", R"({"placement":"Bonus 3X Coins"})");
    add("mediation", "ad_displayed", R"({"format":"rewarded"})");
    add("mediation", "ad_rewarded", R"({"format":"rewarded"})");
    add("publisher", "rv_end", R"({"RV End":"Bonus 3X Coins","LevelsCleared":1})");
    add("publisher", "interstitial_paced", R"({"placement":"EndLevel"})");
    add("cloud", "level_started", "not json at all");
    log->Flush();
  }
  const Outcome outcome = Report(DirFlag() + " --json");
  ASSERT_EQ(outcome.status, 0) << outcome.output;
  const nlohmann::json summary = nlohmann::json::parse(outcome.output);
  EXPECT_EQ(summary["sessions"], 2);
  EXPECT_EQ(summary["levels"], (nlohmann::json{{"completed", 1}, {"started", 2}}));
  EXPECT_EQ(summary["funnel"], nlohmann::json::parse(
                                   R"([{"level":1,"started":1,"completed":1},
                                       {"level":2,"started":1,"completed":0}])"));
  EXPECT_EQ(summary["grades"]["spin"],
            nlohmann::json::parse(R"({"perfect":2,"good":null,"average":null,"fall":1})"));
  EXPECT_EQ(summary["grades"]["crouch"]["fall"], 2);
  EXPECT_EQ(summary["gems"]["earned"], 40) << "what the claim paid shows at the next level's end";
  EXPECT_EQ(summary["ads"]["rewarded"]["requested"], 1);
  EXPECT_EQ(summary["ads"]["rewarded"]["shown"], 1);
  EXPECT_EQ(summary["ads"]["rewarded"]["rewarded"], 1);
  EXPECT_EQ(summary["ads"]["interstitial"]["paced"], 1);

  const Outcome text = Report(DirFlag());
  EXPECT_NE(text.output.find("Levels completed: 1"), std::string::npos) << text.output;
}

// The gems of a level's end are its own; what the career earnings grew by since the one before
// also takes in what was paid between levels, which no event carries on its own.
TEST_F(ReportCommandLine, GemsFollowTheCareerEarningsTheLevelsReport) {
  {
    auto log = engine::EventLog::Open(dir / "analytics.db");
    const auto complete = [&](int stage, int career) {
      log->Append(1.0, "publisher", "level_complete",
                  R"({"StageScore":)" + std::to_string(stage) + R"(,"AccumulatedScore":)" +
                      std::to_string(career) + "}");
    };
    complete(40, 55);   // the first of the log: its own gems, not what came before the log
    complete(30, 205);  // a bonus of 120 claimed after the first
    complete(20, 20);   // the save went back to an empty one: the level's own gems again
    log->Append(1.0, "publisher", "level_complete", R"({"StageScore":5})");  // an older build
    log->Flush();
  }
  const Outcome outcome = Report(DirFlag() + " --json");
  ASSERT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_EQ(nlohmann::json::parse(outcome.output)["gems"]["earned"], 40 + 150 + 20 + 5);
}

}  // namespace

/*
 * Checks how RemoteConfig turns a settings file or text into values, and what it falls back to.
 * The file cases write into a temporary folder, construct a config on it, then compare the values
 * read and the number of errors logged. The log capture has to exist before the config, because
 * the file's errors are expected as soon as construction is done.
 */
#include "kits/remoteconfig/RemoteConfig.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace kits {
namespace {

namespace fs = std::filesystem;

// Named after the process, so test programs running side by side do not share it. Cases within one
// process reuse the name, and removal at the end keeps one case's file from reaching the next.
class DataDir {
 public:
  DataDir() : path_(fs::temp_directory_path() / ("axel-remote-" + std::to_string(getpid()))) {
    fs::create_directories(path_);
  }
  ~DataDir() { fs::remove_all(path_); }
  void Write(const std::string& text) const {
    // The stream is a temporary, so the file is closed before a config reads it.
    std::ofstream(path_ / RemoteConfig::kFileName) << text;
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

struct FileCase {
  const char* name;
  const char* contents;  // nullptr: no file at all
  size_t errors;
  double fillRate;
  double interval;
  const char* group;  // nullptr: not set
};

class RemoteConfigFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(RemoteConfigFiles, GiveTheirValuesOrTheDefaultsWithOneLineForWhatIsWrong) {
  const FileCase& c = GetParam();
  DataDir dir;
  if (c.contents != nullptr) dir.Write(c.contents);
  engine::LogCapture log;
  const RemoteConfig config(dir.Path());
  // Fatal on a mismatch, which guarantees a line for front() below.
  ASSERT_EQ(log.Count(engine::LogLevel::Error), c.errors);
  if (c.errors > 0) {
    EXPECT_NE(log.Lines().front().message.find(RemoteConfig::kFileName), std::string::npos)
        << "the line names the file: " << log.Lines().front().message;
  }
  EXPECT_DOUBLE_EQ(config.Number(RemoteConfig::kAdFillRate), c.fillRate);
  EXPECT_DOUBLE_EQ(config.Number(RemoteConfig::kInterstitialIntervalSeconds), c.interval);
  EXPECT_EQ(config.Variable(RemoteConfig::kExperimentGroup),
            c.group ? std::optional<std::string>(c.group) : std::nullopt);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), c.errors) << "reading again reports nothing new";
}

// A file that does not parse yields only defaults, even for the 0.5 before the break. One setting
// of the wrong kind falls back alone: the interval returns to 120 while the fill rate of 0 is
// kept. An empty group counts as set.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteConfigFiles,
    ::testing::Values(FileCase{"Absent", nullptr, 0, 1.0, 120.0, nullptr},
                      FileCase{"Broken", "{\"ad_fill_rate\": 0.5,", 1, 1.0, 120.0, nullptr},
                      FileCase{"NotAnObject", "[1, 2]", 1, 1.0, 120.0, nullptr},
                      FileCase{"Partial",
                               "{\"ad_fill_rate\": 0.25, \"ab_experiment_group\": \"B\"}", 0, 0.25,
                               120.0, "B"},
                      FileCase{"WrongKindForOneSetting",
                               "{\"interstitial_interval_seconds\": \"soon\", \"ad_fill_rate\": 0}",
                               1, 0.0, 120.0, nullptr},
                      FileCase{"EmptyGroup", "{\"ab_experiment_group\": \"\"}", 0, 1.0, 120.0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RemoteConfig, FlagsAndNumbersReadAsTextTheWayTheyWereWritten) {
  RemoteConfig config({});
  config.LoadText(R"({"slingshot_input": true, "level_cap": 5, "other": "TRUE", "odd": "maybe"})",
                  "test");
  EXPECT_TRUE(config.Flag(RemoteConfig::kSlingshotInput, false));
  EXPECT_TRUE(config.Flag("other", false));
  EXPECT_TRUE(config.Flag("odd", true)) << "an unreadable flag keeps the caller's default";
  EXPECT_FALSE(config.Flag("missing", false));
  // The JSON number 5 comes back as the text "5".
  EXPECT_EQ(config.Variable("level_cap"), "5");
  EXPECT_EQ(config.Variable(RemoteConfig::kSlingshotInput), "true");
}

}  // namespace
}  // namespace kits

/*
 * Feeds the remote configuration real files in a throwaway folder, or text directly, and checks
 * the values it then answers with and the error lines it logs. The file tests put the folder in
 * place first, start the log capture next and construct the configuration last, so the counted
 * lines come from that one read. A table covers contents that are absent, broken, partly wrong or
 * out of range. Separate tests cover paths that are no regular file, an oversized file, and
 * reading flags and numbers as text.
 */
#include "kits/remoteconfig/RemoteConfig.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace kits {
namespace {

namespace fs = std::filesystem;

// The pid keeps test programs running side by side apart. Within one process each instance has the
// same path, so two must not live at once: the first to go would delete the other's files.
class DataDir {
 public:
  DataDir() : path_(fs::temp_directory_path() / ("axel-remote-" + std::to_string(getpid()))) {
    fs::create_directories(path_);
  }
  ~DataDir() { fs::remove_all(path_); }
  void Write(const std::string& text) const {
    // The unnamed stream closes at the end of the statement, so the text is on disk before a
    // configuration is constructed.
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
  // Fatal on a mismatch, so front() below is not called on an empty list of lines.
  ASSERT_EQ(log.Count(engine::LogLevel::Error), c.errors);
  if (c.errors > 0) {
    EXPECT_NE(log.Lines().front().message.find(RemoteConfig::kFileName), std::string::npos)
        << "the line names the file: " << log.Lines().front().message;
  }
  EXPECT_DOUBLE_EQ(config.Number(RemoteConfig::kAdFillRate), c.fillRate);
  EXPECT_DOUBLE_EQ(config.Number(RemoteConfig::kInterstitialIntervalSeconds), c.interval);
  // An empty group and no group are different answers: EmptyGroup must give "", not nullopt.
  EXPECT_EQ(config.Variable(RemoteConfig::kExperimentGroup),
            c.group ? std::optional<std::string>(c.group) : std::nullopt);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), c.errors) << "reading again reports nothing new";
}

// Text that does not parse to an object yields nothing, not even its good part: the 0.5 in Broken
// and in BeyondADouble is dropped for 1.0. In a well-formed file a bad setting costs only itself:
// "soon" leaves the interval at 120 while the fill rate of 0 beside it is taken.
// OutOfRangeEachNamed has five bad numbers, hence five lines, and still keeps group "A".
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteConfigFiles,
    ::testing::Values(
        FileCase{"Absent", nullptr, 0, 1.0, 120.0, nullptr},
        FileCase{"Broken", "{\"ad_fill_rate\": 0.5,", 1, 1.0, 120.0, nullptr},
        FileCase{"NotAnObject", "[1, 2]", 1, 1.0, 120.0, nullptr},
        FileCase{"Partial", "{\"ad_fill_rate\": 0.25, \"ab_experiment_group\": \"B\"}", 0, 0.25,
                 120.0, "B"},
        FileCase{"WrongKindForOneSetting",
                 "{\"interstitial_interval_seconds\": \"soon\", \"ad_fill_rate\": 0}", 1, 0.0,
                 120.0, nullptr},
        FileCase{"EmptyGroup", "{\"ab_experiment_group\": \"\"}", 0, 1.0, 120.0, ""},
        FileCase{"SubnormalsAreSmallNumbers",
                 "{\"ad_fill_rate\": 5e-324, \"interstitial_interval_seconds\": "
                 "2.2e-308, \"rewarded_seconds\": 1e-310}",
                 0, 5e-324, 2.2e-308, nullptr},
        FileCase{"OutOfRangeEachNamed",
                 "{\"ad_fill_rate\": 1e308, \"interstitial_interval_seconds\": -1, "
                 "\"rewarded_seconds\": 1e308, \"interstitial_seconds\": 61, "
                 "\"interstitial_first_levels\": 2.5, \"ab_experiment_group\": \"A\"}",
                 5, 1.0, 120.0, "A"},
        FileCase{"BeyondADouble", "{\"ad_fill_rate\": 0.5, \"rewarded_seconds\": 1e400}", 1, 1.0,
                 120.0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A remote configuration that is not a file is never read: a pipe would hold the start-up and a
// link to a device would be read without end.
TEST(RemoteConfig, OnlyARegularFileIsRead) {
  for (const char* kind : {"pipe", "device", "directory"}) {
    SCOPED_TRACE(kind);
    DataDir dir;
    const fs::path file = dir.Path() / RemoteConfig::kFileName;
    if (std::string_view(kind) == "pipe") {
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    }
    if (std::string_view(kind) == "device") fs::create_symlink("/dev/zero", file);
    if (std::string_view(kind) == "directory") fs::create_directory(file);
    engine::LogCapture log;
    const RemoteConfig config(dir.Path());
    // The error line sets these apart from an absent file, which gives the defaults silently.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_NE(log.Lines().front().message.find(file.string()), std::string::npos)
        << log.Lines().front().message;
    EXPECT_DOUBLE_EQ(config.Number(RemoteConfig::kRewardedSeconds), 15.0);
  }
}

TEST(RemoteConfig, ABigFileIsRefusedUnread) {
  DataDir dir;
  std::ofstream out(dir.Path() / RemoteConfig::kFileName);
  // The text is valid JSON with a value of 9 * 2^20 = 9,437,184 characters, so the size is the
  // reason for the refusal.
  out << "{\"ab_experiment_group\": \"" << std::string(9u << 20, 'x') << "\"}";
  // The stream is still in scope when the configuration is constructed; without closing it, the
  // last buffered part might not be in the file yet.
  out.close();
  engine::LogCapture log;
  const RemoteConfig config(dir.Path());
  ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_EQ(config.Variable(RemoteConfig::kExperimentGroup), std::nullopt);
}

TEST(RemoteConfig, FlagsAndNumbersReadAsTextTheWayTheyWereWritten) {
  RemoteConfig config({});
  config.LoadText(R"({"slingshot_input": true, "level_cap": 5, "other": "TRUE", "odd": "maybe"})",
                  "test");
  // The default passed is the opposite of the expected answer, so falling back to it would fail
  // the test.
  EXPECT_TRUE(config.Flag(RemoteConfig::kSlingshotInput, false));
  EXPECT_TRUE(config.Flag("other", false));
  EXPECT_TRUE(config.Flag("odd", true)) << "an unreadable flag keeps the caller's default";
  EXPECT_FALSE(config.Flag("missing", false));
  EXPECT_EQ(config.Variable("level_cap"), "5");
  EXPECT_EQ(config.Variable(RemoteConfig::kSlingshotInput), "true");
}

}  // namespace
}  // namespace kits

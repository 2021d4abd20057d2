/*
 * Checks how the directory for saved data is picked and then created. ChooseDataDirectory is
 * tested as a plain function of three strings through a table, while PrepareDataDirectory is run
 * against the real environment and disk. ScopedEnv changes the environment for those runs, and a
 * LogCapture shows which error lines they produce.
 */
#include "engine/store/DataDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using store_test::TempDir;
using store_test::WriteBytes;

struct Choice {
  const char* name;
  const char* explicitDir;
  const char* xdgDataHome;
  const char* home;
  const char* expected;
};

// GoogleTest finds this by argument lookup and prints the case name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const Choice& c, std::ostream* os) {
  *os << c.name;
}

// The rows go from the strongest source to the weakest. A relative path is accepted from the
// explicit argument alone: "saves" is used as given, but "xdg" is passed over and the result is
// /home/mira/.local/share/axel.
const Choice kChoices[] = {
    {"FlagWinsOverEverything", "/games/axel", "/xdg", "/home/mira", "/games/axel"},
    {"RelativeFlagIsTakenAsGiven", "saves", "/xdg", "/home/mira", "saves"},
    {"XdgDataHome", "", "/xdg", "/home/mira", "/xdg/axel"},
    {"HomeWhenXdgIsUnset", "", "", "/home/mira", "/home/mira/.local/share/axel"},
    {"HomeWhenXdgIsRelative", "", "xdg", "/home/mira", "/home/mira/.local/share/axel"},
    {"NothingWhenHomeIsRelative", "", "", "mira", ""},
    {"NothingAtAll", "", "", "", ""},
};

class ChooseDataDirectoryTest : public ::testing::TestWithParam<Choice> {};

TEST_P(ChooseDataDirectoryTest, FollowsTheOrderOfPrecedence) {
  const Choice& c = GetParam();
  EXPECT_EQ(ChooseDataDirectory(c.explicitDir, c.xdgDataHome, c.home), fs::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, ChooseDataDirectoryTest, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets or unsets a variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before setenv or unsetenv runs, because either may
    // invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // A variable that did not exist before is removed again, which is not the same as leaving it
    // set to an empty value.
    if (previous_) {
      setenv(name_, previous_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Just the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> previous_;
};

TEST(PrepareDataDirectoryTest, CreatesTheChosenDirectoryWithItsParents) {
  TempDir temp;
  // The path is a temporary, which is enough because setenv copies the value within this
  // statement.
  const ScopedEnv xdg("XDG_DATA_HOME", (temp / "deep" / "er").c_str());
  LogCapture capture;
  EXPECT_EQ(PrepareDataDirectory(), temp / "deep" / "er" / "axel");
  EXPECT_TRUE(fs::is_directory(temp / "deep" / "er" / "axel"));
  EXPECT_EQ(PrepareDataDirectory(temp / "flag" / "dir"), temp / "flag" / "dir");
  EXPECT_TRUE(fs::is_directory(temp / "flag" / "dir"));
  EXPECT_EQ(PrepareDataDirectory(temp / "flag" / "dir"), temp / "flag" / "dir")
      << "an existing directory is fine";
  EXPECT_TRUE(capture.Lines().empty());
}

TEST(PrepareDataDirectoryTest, ReportsADirectoryThatCannotBeCreated) {
  TempDir temp;
  WriteBytes(temp / "file", "in the way");
  // The first case has a plain file as the parent, the second has it as the directory itself. Both
  // must end in the same message.
  const struct { fs::path dir; } cases[] = {{temp / "file" / "axel"}, {temp / "file"}};
  for (const auto& c : cases) {
    LogCapture capture;
    EXPECT_EQ(PrepareDataDirectory(c.dir), std::nullopt);
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              std::vector<std::string>{"data directory " + c.dir.string() +
                                       " cannot be created (Not a directory)"});
  }
  EXPECT_EQ(store_test::ReadBytes(temp / "file"), "in the way");
}

TEST(PrepareDataDirectoryTest, ReportsThatNoDirectoryCanBeChosen) {
  // Both variables have to go, since either one with an absolute path would give a directory.
  const ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  const ScopedEnv home("HOME", nullptr);
  LogCapture capture;
  EXPECT_EQ(PrepareDataDirectory(), std::nullopt);
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            std::vector<std::string>{"no data directory: none given with --data-dir, and neither "
                                     "XDG_DATA_HOME nor HOME is set to an absolute path"});
}

}  // namespace
}  // namespace engine

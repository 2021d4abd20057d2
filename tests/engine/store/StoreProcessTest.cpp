/*
 * Checks that stored values pass from one process to the next, even when the writer ends without
 * closing the store. Each step runs a separate probe program through the shell on the same
 * directory and compares what it prints.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/store/support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Inside single quotes the shell takes everything literally except the quote itself, so that one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Runs the probe as its own process and gives what it printed on stdout.
std::string Probe(const fs::path& dir, const std::string& arguments) {
  const std::string command =
      ShellQuoted(AXEL_STORE_PROBE) + " " + ShellQuoted(dir.string()) + " " + arguments;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "<popen failed>";
  std::string output;
  std::array<char, 256> buffer{};
  // The loop ends when fread returns 0, and the count is passed on because the buffer is not
  // zero-terminated.
  while (const size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    output.append(buffer.data(), n);
  }
  const int status = pclose(pipe);
  // A failed probe adds text to its output, so the caller's comparison fails and shows why.
  if (status != 0) output += "<exit status " + std::to_string(status) + ">";
  return output;
}

TEST(StoreProcessTest, ValuesWrittenByOneProcessAreReadByTheNext) {
  store_test::TempDir dir;
  // The apostrophe tests the quoting above, and the other characters take several bytes each in
  // UTF-8.
  const std::string name = "Алина «it's» ⛸";
  EXPECT_EQ(Probe(dir.Path(), "get-int coins"), "-1\n");
  EXPECT_EQ(Probe(dir.Path(), "set-int coins 42"), "written\n");
  EXPECT_EQ(Probe(dir.Path(), "set-string name " + ShellQuoted(name)), "written\n");
  EXPECT_EQ(Probe(dir.Path(), "get-int coins"), "42\n");
  EXPECT_EQ(Probe(dir.Path(), "get-string name"), name + "\n");
}

TEST(StoreProcessTest, AWriteSurvivesTheProcessEndingWithoutClosing) {
  store_test::TempDir dir;
  EXPECT_EQ(Probe(dir.Path(), "set-int coins 1"), "written\n");
  EXPECT_EQ(Probe(dir.Path(), "set-int-and-vanish coins 43"), "written\n");
  // The commit is still only in the log; the next process must replay it.
  EXPECT_TRUE(fs::exists(dir / "prefs.db-wal"));
  EXPECT_EQ(Probe(dir.Path(), "get-int coins"), "43\n");
}

}  // namespace
}  // namespace engine

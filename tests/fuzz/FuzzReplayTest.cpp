#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "fuzz/FuzzTargets.h"

namespace engine::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplayTest : public ::testing::TestWithParam<Target> {
 protected:
  // The loaders log an error line for nearly every input; the replay wants only a crash.
  void SetUp() override {
    level_ = Log::Level();
    Log::SetLevel(LogLevel::Off);
  }
  void TearDown() override { Log::SetLevel(level_); }

 private:
  LogLevel level_ = LogLevel::Info;
};

// What the fuzzers found worth keeping, and every input that once crashed a target: each runs
// through the same entry function as under libFuzzer. A fault aborts this program (the
// sanitizers, or the store disagreeing with its model), naming the file on the way.
TEST_P(FuzzReplayTest, EveryKeptInputRunsCleanly) {
  const fs::path root = AXEL_FUZZ_DIR;
  const std::vector<fs::path> corpus = FilesIn(root / "corpus" / GetParam().name);
  EXPECT_FALSE(corpus.empty()) << "no corpus for " << GetParam().name;
  std::vector<fs::path> inputs = corpus;
  for (const fs::path& crash : FilesIn(root / "crashes" / GetParam().name))
    inputs.push_back(crash);
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    const std::vector<std::uint8_t> bytes = Bytes(input);
    EXPECT_EQ(GetParam().run(bytes.data(), bytes.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplayTest, ::testing::ValuesIn(Targets()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::fuzz

// --audio-out as a shell sees it: a headless run records what its frames' time holds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/RunCommand.h"

namespace {

// Reads a little-endian number by starting at its highest byte: 80 BB 00 00 gives 0xBB80, which is
// 48000. The count may be at most 4, and the bytes must reach that far.
uint32_t Little(const std::vector<uint8_t>& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = (value << 8) | bytes[at + static_cast<size_t>(i)];
  return value;
}

class AudioOut : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files.
    dir = std::filesystem::temp_directory_path() / ("axel-audio-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  engine::test::Outcome Run(const std::string& out, int frames) {
    return engine::test::RunCommand(std::string(AXEL_BINARY) + " --headless --dt 0.02 --frames " +
                                    std::to_string(frames) + " --data-dir '" +
                                    (dir / "data").string() + "' --audio-out '" + out + "'");
  }
  std::filesystem::path dir;
};

// Fifty frames of 20 ms are one second at 48 kHz, whatever the machine's speed, with the menu
// tune playing from the first frame.
TEST_F(AudioOut, AHeadlessRunRecordsItsFramesTime) {
  const std::string wav = (dir / "run.wav").string();
  const engine::test::Outcome outcome = Run(wav, 50);
  ASSERT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_NE(outcome.output.find("wrote the audio \"" + wav + "\": 1 s, peak"), std::string::npos)
      << outcome.output;
  std::ifstream file(wav, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  // A 44-byte header, then 48000 sample frames of 4 bytes each, 192044 bytes in all. It is an
  // ASSERT because the reads below index into these bytes without a range check.
  ASSERT_EQ(bytes.size(), 44u + 48000u * 4u);
  // In a plain WAV header the sample rate is at byte 24 and the size of the sample data at byte
  // 40.
  EXPECT_EQ(Little(bytes, 24, 4), 48000u);
  EXPECT_EQ(Little(bytes, 40, 4), 48000u * 4u);
  bool sounding = false;
  // Steps through 16-bit samples and stops at the first that is not zero.
  for (size_t at = 44; at < bytes.size() && !sounding; at += 2)
    sounding = Little(bytes, at, 2) != 0;
  EXPECT_TRUE(sounding);
}

// SetUp never makes the "missing" folder, so the output file has nowhere to go.
TEST_F(AudioOut, AFileThatCannotBeWrittenStopsTheRun) {
  const engine::test::Outcome outcome = Run((dir / "missing" / "run.wav").string(), 5);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.output.find("--audio-out: cannot write"), std::string::npos) << outcome.output;
}

}  // namespace

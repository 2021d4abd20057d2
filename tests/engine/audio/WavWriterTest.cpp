/*
 * Checks WAV output byte by byte, first the header alone and then a whole file written in blocks,
 * closed and read back. Both paths share ExpectHeader, which decodes the fields through Little.
 */
#include "engine/audio/WavWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {
namespace {

// Folds bytes in from the last to the first, so the result does not depend on the host's byte
// order: 0x44 0xAC gives 0xAC44, or 44100. Four bytes are the most that fit.
uint32_t Little(const uint8_t* at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = (value << 8) | at[i];
  return value;
}

// Needs 44 readable bytes. A stereo frame of 16-bit samples takes 4 bytes, and the RIFF size
// leaves out its own first 8 bytes: 1000 frames give 4036.
void ExpectHeader(const uint8_t* header, int rate, uint32_t frames) {
  EXPECT_EQ(std::memcmp(header, "RIFF", 4), 0);
  EXPECT_EQ(Little(header + 4, 4), 36 + frames * 4);
  EXPECT_EQ(std::memcmp(header + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(Little(header + 16, 4), 16u);
  EXPECT_EQ(Little(header + 20, 2), 1u);  // PCM
  EXPECT_EQ(Little(header + 22, 2), 2u);  // stereo
  EXPECT_EQ(Little(header + 24, 4), static_cast<uint32_t>(rate));
  EXPECT_EQ(Little(header + 28, 4), static_cast<uint32_t>(rate) * 4);
  EXPECT_EQ(Little(header + 32, 2), 4u);
  EXPECT_EQ(Little(header + 34, 2), 16u);
  EXPECT_EQ(std::memcmp(header + 36, "data", 4), 0);
  EXPECT_EQ(Little(header + 40, 4), frames * 4);
}

TEST(WavWriter, HeaderDescribesSixteenBitStereo) {
  ExpectHeader(WavHeader(48000, 2, 1000).data(), 48000, 1000);
  ExpectHeader(WavHeader(44100, 2, 0).data(), 44100, 0);
}

// Written block by block, closed with the sizes filled in; samples clip rather than wrap.
TEST(WavWriter, StreamsBlocksAndCompletesTheHeaderOnClose) {
  // The process id keeps test runs in parallel from sharing a file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("axel_wav_" + std::to_string(::getpid()) + ".wav");
  {
    WavWriter writer;
    ASSERT_TRUE(writer.Open(path.string(), 48000));
    const std::vector<float> first = {1.0f, -1.0f, 0.5f, 0.0f};
    const std::vector<float> second = {2.0f, -3.0f};
    // The count is in frames, not floats: four floats are two stereo frames.
    writer.Write(first.data(), 2);
    writer.Write(second.data(), 1);
    EXPECT_EQ(writer.Frames(), 3u);
    // The second block reaches -3, so the peak is taken after clipping.
    EXPECT_EQ(writer.Peak(), 1.0f);
    ASSERT_TRUE(writer.Close());
  }
  std::ifstream file(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  ASSERT_EQ(bytes.size(), 44u + 3 * 4);
  ExpectHeader(bytes.data(), 48000, 3);
  // Full scale is 32767 on both sides, so -1 gives -32767, and 0.5 gives 16383.5, rounded to
  // 16384.
  const int16_t expected[] = {32767, -32767, 16384, 0, 32767, -32767};
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(static_cast<int16_t>(Little(&bytes[44 + 2 * i], 2)), expected[i]) << i;
}

TEST(WavWriter, AnUnwritablePathIsRefused) {
  WavWriter writer;
  // The path is an existing directory, which cannot be opened as a file to write.
  EXPECT_FALSE(writer.Open(std::filesystem::temp_directory_path().string(), 48000));
  EXPECT_FALSE(writer.IsOpen());
}

}  // namespace
}  // namespace engine

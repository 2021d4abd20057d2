/*
 * Streams float samples to disk as 16-bit PCM behind a 44-byte header whose sizes are known only
 * at the end. Open writes a header for zero frames to hold its place, Write appends converted
 * blocks while counting frames and tracking the peak, and Close seeks back to put the final sizes
 * in. The counters keep their values after Close, until the next successful Open resets them.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {
namespace {

constexpr int kBytesPerSample = 2;
constexpr size_t kHeaderBytes = 44;

// WAV is little-endian whatever the machine.
void PutLittle(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::array<uint8_t, 44> WavHeader(int sampleRate, int channels, uint32_t frames) {
  std::array<uint8_t, kHeaderBytes> header{};
  const uint32_t blockAlign = static_cast<uint32_t>(channels * kBytesPerSample);
  // Clamped so that the RIFF size still fits its 32 bits on a very long run.
  const uint64_t wanted = static_cast<uint64_t>(frames) * blockAlign;
  // The RIFF size leaves out its own first 8 bytes, so it is 44 - 8 = 36 plus the data, and this
  // cap lets the sum reach UINT32_MAX at most.
  const auto dataBytes = static_cast<uint32_t>(std::min<uint64_t>(wanted, UINT32_MAX - 36));
  std::memcpy(header.data(), "RIFF", 4);
  PutLittle(&header[4], 36 + dataBytes, 4);
  std::memcpy(&header[8], "WAVEfmt ", 8);
  PutLittle(&header[16], 16, 4);  // the size of the format chunk
  PutLittle(&header[20], 1, 2);   // integer PCM
  PutLittle(&header[22], static_cast<uint32_t>(channels), 2);
  PutLittle(&header[24], static_cast<uint32_t>(sampleRate), 4);
  // Bytes per second: 48000 Hz in 16-bit stereo gives 48000 * 4 = 192000.
  PutLittle(&header[28], static_cast<uint32_t>(sampleRate) * blockAlign, 4);
  PutLittle(&header[32], blockAlign, 2);
  PutLittle(&header[34], 8 * kBytesPerSample, 2);
  std::memcpy(&header[36], "data", 4);
  PutLittle(&header[40], dataBytes, 4);
  return header;
}

WavWriter::~WavWriter() {
  Close();
}

bool WavWriter::Open(const std::string& path, int sampleRate) {
  // Completes a file that is still open, so one writer can be used for several files in turn.
  Close();
  file_.open(path, std::ios::binary | std::ios::out | std::ios::trunc);
  if (!file_) return false;
  sampleRate_ = sampleRate;
  frames_ = 0;
  peak_ = 0.0f;
  const std::array<uint8_t, kHeaderBytes> header = WavHeader(sampleRate, kChannels, 0);
  file_.write(reinterpret_cast<const char*>(header.data()), header.size());
  return static_cast<bool>(file_);
}

void WavWriter::Write(const float* stereo, int frames) {
  if (!file_.is_open() || frames <= 0) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(frames) * kChannels * kBytesPerSample);
  for (size_t i = 0; i < static_cast<size_t>(frames) * kChannels; ++i) {
    const float sample = std::clamp(stereo[i], -1.0f, 1.0f);
    peak_ = std::max(peak_, std::fabs(sample));
    // The clamp above keeps this within -32767 to 32767, so the cast to 16 bits cannot overflow.
    const auto value = static_cast<int16_t>(std::lround(sample * 32767.0f));
    PutLittle(&bytes[i * kBytesPerSample], static_cast<uint16_t>(value), kBytesPerSample);
  }
  file_.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  frames_ += static_cast<uint32_t>(frames);
}

bool WavWriter::Close() {
  if (!file_.is_open()) return true;
  const std::array<uint8_t, kHeaderBytes> header = WavHeader(sampleRate_, kChannels, frames_);
  file_.seekp(0);
  file_.write(reinterpret_cast<const char*>(header.data()), header.size());
  // A failed write leaves the stream's error bits set, so an error from any earlier block shows
  // here; the check after close() adds a failed final flush.
  const bool written = static_cast<bool>(file_);
  file_.close();
  return written && !file_.fail();
}

}  // namespace engine

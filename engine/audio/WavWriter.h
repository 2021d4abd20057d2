#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>

namespace engine {

// The 44-byte header of a 16-bit PCM WAV file holding `frames` frames.
std::array<uint8_t, 44> WavHeader(int sampleRate, int channels, uint32_t frames);

// Streams interleaved stereo floats to a 16-bit WAV file. The header's sizes are written again
// on Close (or destruction), so a run cut short still leaves a file players can open up to
// the last block written.
class WavWriter {
 public:
  static constexpr int kChannels = 2;

  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False when the file cannot be written.
  bool Open(const std::string& path, int sampleRate);
  bool IsOpen() const { return file_.is_open(); }
  void Write(const float* stereo, int frames);
  // False when the file could not be completed.
  bool Close();

  uint32_t Frames() const { return frames_; }
  int SampleRate() const { return sampleRate_; }
  // The largest absolute sample written, 0 to 1.
  float Peak() const { return peak_; }

 private:
  std::ofstream file_;
  int sampleRate_ = 0;
  uint32_t frames_ = 0;
  float peak_ = 0.0f;
};

}  // namespace engine

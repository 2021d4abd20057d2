#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Mixer;

// The sound card, drained by SDL's audio callback straight from the mixer.
class SdlAudioDevice {
 public:
  // Nullptr, with `why` filled, when no device opens at the mixer's rate in float stereo.
  static std::unique_ptr<SdlAudioDevice> Open(Mixer& mixer, std::string& why);
  ~SdlAudioDevice();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  const std::string& DriverName() const { return driver_; }

 private:
  SdlAudioDevice() = default;
  uint32_t device_ = 0;
  std::string driver_;
};

}  // namespace engine

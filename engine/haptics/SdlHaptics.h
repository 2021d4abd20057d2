#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/haptics/Haptics.h"

namespace engine {

// A desktop has no actuator of its own: a connected game controller's rumble motors stand in,
// and without a controller the requests are dropped.
class SdlHaptics final : public HapticsBackend {
 public:
  struct Rumble {
    uint16_t low = 0;   // the heavy motor
    uint16_t high = 0;  // the light motor
    uint32_t milliseconds = 0;
  };
  static Rumble RumbleFor(HapticKind kind);

  // Nullptr when SDL's controller support cannot start.
  static std::unique_ptr<SdlHaptics> Open();
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  void Play(HapticKind kind) override;

 private:
  SdlHaptics() = default;
  // The controller still plugged in, or the first one found; controllers come and go.
  void* Controller();

  void* controller_ = nullptr;
};

// Owns the machine's haptics for the engine's lifetime: the controller back end in a window,
// silence headless.
class HapticsSystem final : public EngineSystem {
 public:
  explicit HapticsSystem(bool headless);
  ~HapticsSystem() override;
  HapticsSystem(const HapticsSystem&) = delete;
  HapticsSystem& operator=(const HapticsSystem&) = delete;

 private:
  bool installed_ = false;
};

}  // namespace engine

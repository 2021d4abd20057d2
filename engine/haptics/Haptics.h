#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

// The seven haptics a phone offers.
enum class HapticKind {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
};

std::string_view HapticKindName(HapticKind kind);

// Where haptic requests end up: the device's actuators, a game controller, nothing, or a list.
class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void Play(HapticKind kind) = 0;
};

// For machines with nothing to vibrate.
class SilentHaptics final : public HapticsBackend {
 public:
  void Play(HapticKind /*kind*/) override {}
};

// Keeps every request, for tests.
class RecordingHaptics final : public HapticsBackend {
 public:
  void Play(HapticKind kind) override { played.push_back(kind); }
  std::vector<HapticKind> played;
};

// One process-wide back end, like the screen the player holds. Silent until one is installed.
class Haptics {
 public:
  static void Play(HapticKind kind);
  // Installs a back end (nullptr goes back to silence) and returns the previous one.
  static std::unique_ptr<HapticsBackend> SetBackend(std::unique_ptr<HapticsBackend> backend);
  static HapticsBackend& Backend();
};

// Installs a recording back end for its lifetime and puts back the one before.
class ScopedRecordingHaptics {
 public:
  ScopedRecordingHaptics();
  ~ScopedRecordingHaptics();
  ScopedRecordingHaptics(const ScopedRecordingHaptics&) = delete;
  ScopedRecordingHaptics& operator=(const ScopedRecordingHaptics&) = delete;

  const std::vector<HapticKind>& Played() const { return recording_->played; }
  void Clear() { recording_->played.clear(); }

 private:
  RecordingHaptics* recording_;
  std::unique_ptr<HapticsBackend> previous_;
};

}  // namespace engine

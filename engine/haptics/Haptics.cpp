/*
 * Routes haptic requests to one process-wide back end that is never null: it begins silent, and
 * installing nullptr puts a silent one in. Play and Backend therefore dereference it unchecked.
 * The scoped recorder swaps itself in through SetBackend and hands the previous back end back when
 * destroyed.
 */
#include "engine/haptics/Haptics.h"

#include <utility>

namespace engine {
namespace {

std::unique_ptr<HapticsBackend>& Installed() {
  static std::unique_ptr<HapticsBackend> backend = std::make_unique<SilentHaptics>();
  return backend;
}

}  // namespace

std::string_view HapticKindName(HapticKind kind) {
  switch (kind) {
    case HapticKind::Selection:
      return "Selection";
    case HapticKind::Success:
      return "Success";
    case HapticKind::Warning:
      return "Warning";
    case HapticKind::Failure:
      return "Failure";
    case HapticKind::LightImpact:
      return "LightImpact";
    case HapticKind::MediumImpact:
      return "MediumImpact";
    case HapticKind::HeavyImpact:
      return "HeavyImpact";
  }
  return "?";
}

void Haptics::Play(HapticKind kind) {
  Installed()->Play(kind);
}

std::unique_ptr<HapticsBackend> Haptics::SetBackend(std::unique_ptr<HapticsBackend> backend) {
  if (!backend) backend = std::make_unique<SilentHaptics>();
  return std::exchange(Installed(), std::move(backend));
}

HapticsBackend& Haptics::Backend() {
  return *Installed();
}

ScopedRecordingHaptics::ScopedRecordingHaptics() {
  auto recording = std::make_unique<RecordingHaptics>();
  // Taken before the move, because the installed slot owns the recorder afterwards; Played and
  // Clear read through this pointer and need that recorder still alive.
  recording_ = recording.get();
  previous_ = Haptics::SetBackend(std::move(recording));
}

ScopedRecordingHaptics::~ScopedRecordingHaptics() {
  Haptics::SetBackend(std::move(previous_));
}

}  // namespace engine

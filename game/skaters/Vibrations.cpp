/*
 * Maps the game's named vibrations to engine haptic kinds. Each request passes through
 * PlayIfAllowed, which drops it while canVibrate is false, so callers need no check of their own.
 */
#include "game/skaters/Vibrations.h"

#include "engine/haptics/Haptics.h"

namespace {

void PlayIfAllowed(engine::HapticKind kind) {
  if (Vibrations::canVibrate) engine::Haptics::Play(kind);
}

}  // namespace

void Vibrations::LightVibration() {
  PlayIfAllowed(engine::HapticKind::LightImpact);
}

void Vibrations::MediumVibration() {
  PlayIfAllowed(engine::HapticKind::MediumImpact);
}

void Vibrations::HeavyVibration() {
  PlayIfAllowed(engine::HapticKind::HeavyImpact);
}

void Vibrations::SoftVibration() {
  PlayIfAllowed(engine::HapticKind::Selection);
}

void Vibrations::FailureVibration() {
  PlayIfAllowed(engine::HapticKind::Failure);
}

void Vibrations::SelectionVibration() {
  PlayIfAllowed(engine::HapticKind::Selection);
}

void Vibrations::SuccessVibration() {
  PlayIfAllowed(engine::HapticKind::Success);
}

void Vibrations::WarningVibration() {
  PlayIfAllowed(engine::HapticKind::Warning);
}

// The switch is written last: turning haptics off from on still plays the warning, while turning
// them on from off plays nothing.
void Vibrations::SetHapticsActive(bool value) {
  if (value) {
    SuccessVibration();
  } else {
    WarningVibration();
  }
  canVibrate = value;
}

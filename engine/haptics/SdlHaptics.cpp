/*
 * Turns haptic kinds into rumble on the first game controller SDL can open, searching again once
 * the held one is unplugged. Open starts SDL's controller subsystem; the destructor closes the
 * controller before quitting it. HapticsSystem installs this back end unless headless or SDL
 * fails, and leaves silence behind.
 */
#include "engine/haptics/SdlHaptics.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

// Motor strengths run from 0 to 0xFFFF, so HeavyImpact drives the low motor at 0xA000, about 63
// percent, for 90 milliseconds.
SdlHaptics::Rumble SdlHaptics::RumbleFor(HapticKind kind) {
  // Short and light for feedback on touches, longer and deeper for the outcomes.
  switch (kind) {
    case HapticKind::Selection:
      return {0x0000, 0x3000, 20};
    case HapticKind::LightImpact:
      return {0x1800, 0x4000, 35};
    case HapticKind::MediumImpact:
      return {0x4000, 0x7000, 55};
    case HapticKind::HeavyImpact:
      return {0xA000, 0xC000, 90};
    case HapticKind::Success:
      return {0x3000, 0x9000, 120};
    case HapticKind::Warning:
      return {0x6000, 0x6000, 160};
    case HapticKind::Failure:
      return {0x9000, 0x4000, 260};
  }
  return {};
}

std::unique_ptr<SdlHaptics> SdlHaptics::Open() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("no controller rumble: ") + SDL_GetError());
    return nullptr;
  }
  // Built only after the subsystem started, so the destructor's quit matches a successful init.
  // The private constructor rules out make_unique.
  return std::unique_ptr<SdlHaptics>(new SdlHaptics());
}

SdlHaptics::~SdlHaptics() {
  if (controller_ != nullptr)
    SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void* SdlHaptics::Controller() {
  auto* open = static_cast<SDL_GameController*>(controller_);
  if (open != nullptr && SDL_GameControllerGetAttached(open) == SDL_TRUE) return open;
  if (open != nullptr) SDL_GameControllerClose(open);
  controller_ = nullptr;
  // Indices cover all joysticks, including ones SDL cannot treat as controllers. One that fails to
  // open leaves null and the search moves on; if none opens, the next Play searches again.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i) != SDL_TRUE) continue;
    controller_ = SDL_GameControllerOpen(i);
    if (controller_ != nullptr) break;
  }
  return controller_;
}

void SdlHaptics::Play(HapticKind kind) {
  auto* controller = static_cast<SDL_GameController*>(Controller());
  if (controller == nullptr) return;
  const Rumble rumble = RumbleFor(kind);
  // A controller without motors refuses; that is the same silence as having none.
  SDL_GameControllerRumble(controller, rumble.low, rumble.high, rumble.milliseconds);
}

HapticsSystem::HapticsSystem(bool headless) {
  if (headless) return;
  if (auto sdl = SdlHaptics::Open()) {
    Haptics::SetBackend(std::move(sdl));
    installed_ = true;
  }
}

HapticsSystem::~HapticsSystem() {
  // Only the back end this system put in: a test's recorder stays where it is.
  if (installed_ && dynamic_cast<SdlHaptics*>(&Haptics::Backend()) != nullptr) {
    // The returned SDL back end is discarded, which destroys it and closes its controller.
    Haptics::SetBackend(nullptr);
  }
}

}  // namespace engine

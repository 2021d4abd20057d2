/*
 * Ties the back end to the engine's frame: pumping fills the shared input queue and updates
 * Screen, and BeginFrame then applies what was queued.
 */
#include "engine/platform/PlatformSystem.h"

#include "engine/core/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputState.h"
#include "engine/platform/ProcessMemory.h"
#include "engine/platform/Screen.h"

namespace engine {

PlatformSystem::PlatformSystem(std::unique_ptr<PlatformBackend> backend)
    : backend_(std::move(backend)) {
  Input::Reset();
  Screen::SetBackend(backend_.get());
  Screen::Report(backend_->Display());
}

PlatformSystem::~PlatformSystem() {
  // Clears Screen's pointer before backend_ is freed, unless another back end has taken its place.
  if (Screen::Backend() == backend_.get()) Screen::SetBackend(nullptr);
}

void PlatformSystem::Pump() {
  backend_->PumpEvents(Input::State());
  const bool away = backend_->GamePaused();
  // Only the change to away counts, so one absence is noted once.
  if (away && !away_) Application::NoteInterruption();
  away_ = away;
  Screen::Report(backend_->Display());
}

void PlatformSystem::OnFrameStart() {
  Pump();
  Input::State().BeginFrame();
}

void PlatformSystem::OnSceneUnloaded(Scene& /*scene*/) {
  ReturnFreedMemory();
}

}  // namespace engine

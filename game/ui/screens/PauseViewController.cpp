/*
 * Runs a level's pause as a small state machine advanced by OnUpdate. Pause holds game time and
 * shows the panel, Resume swaps the panel for the count, and Release ends the hold and hides the
 * overlay when the count runs out. Level events set and clear inLevel_, without which Pause does
 * nothing, and leaving the level releases at once. holding_ spans both the pause and the count,
 * while paused_ covers only the first.
 */
#include "game/ui/screens/PauseViewController.h"

#include <cmath>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void PauseViewController::Describe(engine::TypeBuilder<PauseViewController>& type) {
  DescribeController<PauseViewController>(type);
}

void PauseViewController::Init() {
  UIController::Init();
  // Time away before this scene was made is not a pause of its level.
  interruptions_ = engine::Application::Interruptions();
  if (PauseView& pause = RequiredView(); pause.btnResume)
    pause.btnResume->onClick.AddListener([this] { Resume(); });
}

void PauseViewController::SubscribeToGameEvents() {
  UIController::SubscribeToGameEvents();
  Listen(&PauseViewController::OnActivityStart);
  Listen(&PauseViewController::OnActivitySatisfied);
  Listen(&PauseViewController::OnActivityComplete);
  Listen(&PauseViewController::OnShowHome);
}

void PauseViewController::OnActivityStart(const GameEvents::ActivityStart&) {
  inLevel_ = true;
}
// The skater has landed: what follows is the end screen's, which has nothing to pause.
void PauseViewController::OnActivitySatisfied(const GameEvents::ActivitySatisfied&) {
  LeaveLevel();
}
void PauseViewController::OnActivityComplete(const GameEvents::ActivityComplete&) {
  LeaveLevel();
}
void PauseViewController::OnShowHome(const GameEvents::ShowHome&) {
  LeaveLevel();
}

void PauseViewController::LeaveLevel() {
  inLevel_ = false;
  if (holding_ || paused_) Release();
}

void PauseViewController::Pause() {
  if (!inLevel_) return;
  paused_ = true;
  // Clearing the count means that a pause during it starts again from a full three on the next
  // resume.
  countLeft_ = 0.0f;
  holding_ = true;
  engine::Time::SetHeld(true);
  PauseView& pause = RequiredView();
  pause.Show();
  if (pause.pausedPanel) pause.pausedPanel->SetActive(true);
  if (pause.txtCountdown) pause.txtCountdown->gameObject()->SetActive(false);
}

void PauseViewController::Resume() {
  if (!paused_) return;
  paused_ = false;
  countLeft_ = static_cast<float>(kCountdownSeconds);
  PauseView& pause = RequiredView();
  if (pause.pausedPanel) pause.pausedPanel->SetActive(false);
  if (pause.txtCountdown) pause.txtCountdown->gameObject()->SetActive(true);
  ShowCount();
}

void PauseViewController::ShowCount() {
  PauseView& pause = RequiredView();
  // Rounded up, so 2.4 seconds left reads 3 and the last fraction reads 1. 0 is not shown, as both
  // callers come here with time left.
  if (pause.txtCountdown)
    pause.txtCountdown->text = std::to_string(static_cast<int>(std::ceil(countLeft_)));
}

void PauseViewController::Release() {
  paused_ = false;
  countLeft_ = 0.0f;
  if (holding_) engine::Time::SetHeld(false);
  holding_ = false;
  RequiredView().Hide();
}

void PauseViewController::OnUpdate() {
  // Counted rather than polled: a windowed game runs no frame while it is away.
  const int interruptions = engine::Application::Interruptions();
  const bool wentAway = interruptions != interruptions_;
  // Taken over even when Pause refuses, so an absence outside a level does not pause the next one.
  interruptions_ = interruptions;
  if (wentAway) {
    Pause();
  } else if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
    // Back during the count stops it again rather than dropping the player into play.
    if (paused_) {
      Resume();
    } else {
      Pause();
    }
    // The frame that starts the count must not also take its own time off it.
    return;
  }
  if (!CountingDown()) return;
  countLeft_ -= engine::Time::UnscaledDeltaTime();
  if (countLeft_ > 0.0f) {
    ShowCount();
  } else {
    Release();
  }
}

void PauseViewController::OnDestroy() {
  // The hold belongs to the engine's clock, not to this object, so a controller destroyed in
  // mid-pause has to lift it itself.
  if (holding_) engine::Time::SetHeld(false);
  holding_ = false;
}

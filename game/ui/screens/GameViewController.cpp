/*
 * Turns clicks on the move buttons into ButtonPressed records and shows the records coming back
 * from the bus on the HUD. A click locks all the move buttons, and they stay locked until one of
 * the button operations enables them again. Those operations reach a button through FigureButton,
 * so a missing move button throws, while the other widgets are optional and tested where they are
 * used. The reaction and the bar run as routines with one stored handle apiece: a new record stops
 * the running routine before it starts the next.
 */
#include "game/ui/screens/GameViewController.h"

#include <algorithm>
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/Template.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/Comfort.h"
#include "game/core/GameManager.h"

void GameViewController::Describe(engine::TypeBuilder<GameViewController>& type) {
  DescribeController<GameViewController>(type);
  type.Field("reactions", &GameViewController::reactions);
  type.Field("reactionColors", &GameViewController::reactionColors);
  type.Field("reactionOutlines", &GameViewController::reactionOutlines);
  type.Field("reactionIcons", &GameViewController::reactionIcons);
}

void GameViewController::Init() {
  UIController::Init();
  SetupButtons();
}

void GameViewController::SubscribeToGameEvents() {
  UIController::SubscribeToGameEvents();
  Listen(&GameViewController::OnOBSetUp);
  Listen(&GameViewController::OnActivityStart);
  Listen(&GameViewController::OnOBTriggerreached);
  Listen(&GameViewController::OnFinishLineReached);
  Listen(&GameViewController::ShowReaction);
  Listen(&GameViewController::OnBarUpdate);
  Listen(&GameViewController::OnReachedEndPoint);
  Listen(&GameViewController::OnJumpMade);
  Listen(&GameViewController::OnCouplesStart);
  Listen(&GameViewController::OnCouplesEnd);
  Listen(&GameViewController::EndSpinTap);
}

void GameViewController::SetupButtons() {
  const auto& buttons = RequiredView().figureBtns;
  for (size_t i = 0; i < buttons.size(); ++i) {
    // A copy for each listener, so every button publishes its own position and not the loop's last
    // value.
    const int index = static_cast<int>(i);
    FigureButton(index).onClick.AddListener([this, index] {
      GameEvents::Publish(GameEvents::ButtonPressed{index});
      // No second move until the skater hands the buttons back.
      SetInteractableButtons(false);
    });
  }
}

// The single way to a move button. Besides the range check, an entry that is in range but unset
// throws std::runtime_error, so callers get a usable reference or an exception.
engine::ui::Button& GameViewController::FigureButton(int index) const {
  const auto& buttons = RequiredView().figureBtns;
  if (index < 0 || static_cast<size_t>(index) >= buttons.size()) {
    throw std::out_of_range("GameViewController: move button " + std::to_string(index) +
                            " is outside the " + std::to_string(buttons.size()) + " buttons");
  }
  if (!buttons[static_cast<size_t>(index)]) {
    throw std::runtime_error("GameViewController: move button " + std::to_string(index) +
                             " is not set");
  }
  return *buttons[static_cast<size_t>(index)];
}

void GameViewController::SetInteractableButton(int index, bool state) {
  FigureButton(index).SetInteractable(state);
}

// An unset entry throws part-way through, with the buttons before it already changed.
void GameViewController::SetInteractableButtons(bool state) {
  for (size_t i = 0; i < RequiredView().figureBtns.size(); ++i)
    SetInteractableButton(static_cast<int>(i), state);
}

// Switches the whole object on or off and leaves the interactable state alone; a button shown
// again is as locked or unlocked as it was last set.
void GameViewController::SetActiveStateButton(int index, bool state) {
  FigureButton(index).gameObject()->SetActive(state);
}

void GameViewController::SetStateButtons(bool state) {
  for (size_t i = 0; i < RequiredView().figureBtns.size(); ++i)
    SetActiveStateButton(static_cast<int>(i), state);
}

void GameViewController::OnOBSetUp(const GameEvents::OBSetup&) {
  SetStateButtons(false);
}

void GameViewController::OnActivityStart(const GameEvents::ActivityStart&) {
  RequiredView().Show();
}

void GameViewController::OnOBTriggerreached(const GameEvents::OBTriggerReached& record) {
  const int count = static_cast<int>(RequiredView().figureBtns.size());
  // An index with no button is ignored here; passed on, it would make FigureButton throw.
  if (record.Index < 0 || record.Index >= count) return;
  // Lock all first, then free the one asked for; the other way round it would be locked again.
  SetInteractableButtons(false);
  SetActiveStateButton(record.Index, true);
  SetInteractableButton(record.Index, true);
}

void GameViewController::OnCouplesStart(const GameEvents::CouplesStart&) {
  SetStateButtons(false);
  // With slingshot input no move button is shown during the couples part.
  if (!GameManager::playerConfig.slingshotInput) {
    SetActiveStateButton(kJumpButton, true);
    // The partner hands it over once it holds the player.
    SetInteractableButton(kJumpButton, false);
  }
}

void GameViewController::OnCouplesEnd(const GameEvents::CouplesEnd&) {
  // Brings back visibility only. The jump button locked in OnCouplesStart stays locked unless
  // something has enabled it since.
  SetStateButtons(true);
}

void GameViewController::OnFinishLineReached(const GameEvents::FinishLineReached&) {
  SetStateButtons(false);
}

void GameViewController::ShowReaction(const GameEvents::ShowReaction& record) {
  // The texts set the range of valid grades; the colour, outline and icon lists may be shorter and
  // are tested separately below.
  if (record.index < 0 || static_cast<size_t>(record.index) >= reactions.size()) {
    throw std::out_of_range("GameViewController: reaction " + std::to_string(record.index) +
                            " is outside the " + std::to_string(reactions.size()) + " texts");
  }
  GameView& shown = RequiredView();
  const auto grade = static_cast<size_t>(record.index);
  if (engine::ui::Text* label = shown.reactionTxt.Get(); label != nullptr) {
    label->text = reactions[grade];
    // The fades own the opacity; the grade picks only the hue.
    if (grade < reactionColors.size()) {
      const engine::Color& colour = reactionColors[grade];
      label->color = {colour.r, colour.g, colour.b, label->color.a};
    }
    if (grade < reactionOutlines.size()) {
      const engine::Color& colour = reactionOutlines[grade];
      label->outlineColor = {colour.r, colour.g, colour.b, label->outlineColor.a};
    }
  }
  if (shown.reactionIcon && grade < reactionIcons.size())
    shown.reactionIcon->sprite = reactionIcons[grade];
  // The flash belongs to grade 0 alone and is left out when reduced motion is on.
  if (record.index == 0 && shown.cameraFlashAnim && !Comfort::reducedMotion)
    shown.cameraFlashAnim->Play(kCameraFlash);
  // Without the stop, the older routine would hide the newer reaction: with one at 0 s and another
  // at 1 s, the text would go at 1.25 s and not at 2.25 s.
  StopRoutine(reactRoutine);
  reactRoutine = StartRoutine(ShowReactionRoutine(record.index));
}

engine::Routine GameViewController::ShowReactionRoutine(int index) {
  engine::ui::Text* label = RequiredView().reactionTxt.Get();
  if (label != nullptr) {
    label->gameObject()->SetActive(true);
    if (auto* animator = label->GetComponent<engine::Animator>()) {
      animator->Play(index == 0 ? kScaleUp : kFadeIn);
    }
  }
  co_await engine::WaitSeconds(kReactionSeconds);
  // Fetched again after the wait, since the pointer taken before it may no longer be valid.
  if (RequiredView().reactionTxt) RequiredView().reactionTxt->gameObject()->SetActive(false);
}

void GameViewController::OnBarUpdate(const GameEvents::UpdateMultPointsBar& record) {
  // Both sides become floats before the division, so whole numbers keep their fraction: 3 of 4
  // gives 0.75.
  const float target = static_cast<float>(record.Value) / static_cast<float>(record.MaxValue);
  // Two fills at once would both write the bar. The new one starts from the amount the bar shows
  // now, so an interrupted fill goes on without a jump.
  StopRoutine(fillRoutine);
  fillRoutine = StartRoutine(FillBar(target));
}

// Tests from the top step down, so the first threshold passed is the highest. A fill of 0.35 fails
// at 0.4, passes at 0.3 and gives "4x"; the comparison is strict.
std::string GameViewController::MultiplierLabel(float fill) {
  for (int step = 9; step >= 1; --step) {
    if (fill > static_cast<float>(step) / 10.0f) return std::to_string(step + 1) + "x";
  }
  return "1x";
}

engine::Routine GameViewController::FillBar(float target) {
  GameView& shown = RequiredView();
  engine::ui::Image* bar = shown.barImg.Get();
  if (bar == nullptr) co_return;
  const float start = bar->FillAmount();
  engine::ui::RectTransform* track = shown.tab ? shown.tab->ParentRect() : nullptr;
  float elapsed = 0.0f;
  // Tests the time before this frame is added, so the last pass has t clamped to 1 and ends on the
  // target. With frames of 0.1 s the passes use t = 0.4, 0.8 and 1.
  while (elapsed / kBarSeconds <= 1.0f) {
    elapsed += engine::Time::DeltaTime();
    const float t = std::clamp(elapsed / kBarSeconds, 0.0f, 1.0f);
    bar->SetFillAmount(start + (target - start) * t);
    // Read back from the bar, so the tab and its label follow what the bar holds.
    const float fill = bar->FillAmount();
    if (shown.tab && track != nullptr) {
      // On a track 400 wide, a fill of 0.5 puts the tab at x = 200.
      shown.tab->anchoredPosition.x = fill * track->rect().width;
    }
    if (shown.tabText) shown.tabText->text = MultiplierLabel(fill);
    co_await engine::NextFrame();
  }
}

void GameViewController::OnReachedEndPoint(const GameEvents::ActivitySatisfied&) {
  GameView& shown = RequiredView();
  if (shown.gemSwarm) shown.gemSwarm->SetActive(true);
  if (shown.tapTxt) {
    if (auto* animator = shown.tapTxt->GetComponent<engine::Animator>()) {
      animator->Play(kTapTextFadeOut);
    }
  }
  // The HUD stays up for kHideAfterEndSeconds more, which leaves time to see the swarm and the
  // fading tap text. The handle is not kept, so nothing here cancels the hide.
  StartRoutine(HideAfterEnd());
}

engine::Routine GameViewController::HideAfterEnd() {
  co_await engine::WaitSeconds(kHideAfterEndSeconds);
  RequiredView().Hide();
}

void GameViewController::OnJumpMade(const GameEvents::OnFinalJump&) {
  if (RequiredView().tapTxt) RequiredView().tapTxt->gameObject()->SetActive(true);
}

void GameViewController::EndSpinTap(const GameEvents::EndSpinTap&) {
  GameView& shown = RequiredView();
  if (!shown.gemGrantVFX) return;
  // On the interface plane under the finger, so the burst reads as coming out of the tap.
  const glm::vec2 pointer = engine::Input::PointerPosition();
  // The canvas is asked first and uiCam only when there is no canvas above the view; with neither,
  // the point stays in screen coordinates.
  glm::vec3 point(pointer, 0.0f);
  if (auto* canvas = shown.GetComponentInParent<engine::ui::Canvas>(true)) {
    point = canvas->ScreenToWorldPoint(pointer);
  } else if (shown.uiCam) {
    point = shown.uiCam->ScreenToWorldPoint(point);
  }
  // glm::quat takes w first, so this is the identity: the effect appears unrotated.
  engine::Instantiate(*shown.gemGrantVFX, shown.gameObject()->transform(), point,
                      glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

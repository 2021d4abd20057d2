/*
 * Decides on the first frame whether the hand for prefKey is still wanted. If the step is done, or
 * too few levels are completed, it destroys its own object. Otherwise it reveals the button,
 * starts the pulse and waits: a press on the button stores the step and destroys the hand, while
 * ActivityStart only hides it.
 */
#include "game/ui/screens/OBHandUI.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsManager.h"

using GameSystem::PrefsManager;

void OBHandUI::Describe(engine::TypeBuilder<OBHandUI>& type) {
  type.Field("buttonTarget", &OBHandUI::buttonTarget);
  type.Field("activeAtLevel", &OBHandUI::activeAtLevel);
  type.Field("showHand", &OBHandUI::showHand);
  type.Field("prefKey", &OBHandUI::prefKey);
}

void OBHandUI::OnCreate() {
  // The first child is taken as the hand; without one, the reveal and the click handling still
  // work.
  if (gameObject()->ChildCount() > 0) hand.Reset(gameObject()->Child(0)->transform());
}

void OBHandUI::OnFirstFrame() {
  if (PrefsManager::IsOb(prefKey)) {
    engine::Destroy(gameObject());
    return;
  }
  if (PrefsManager::LevelsCompleted() < activeAtLevel) {
    // Not offered yet.
    if (buttonTarget) buttonTarget->gameObject()->SetActive(false);
    // The step is not stored as done here, so a later hand with the same key can still teach it.
    engine::Destroy(gameObject());
    return;
  }
  Reveal();
  if (hand) {
    hand->gameObject()->SetActive(showHand);
    if (showHand) {
      pulse = engine::tween::PunchScale(*hand, glm::vec3(kPulse), kPulseSeconds, 0, 0.0f)
                  .SetEase(engine::tween::Ease::Linear)
                  .SetLoops(-1)
                  .SetLink(*hand->gameObject());
    }
  }
  GameEvents::Receive<GameEvents::ActivityStart>()
      .Subscribe([this](const GameEvents::ActivityStart&) { gameObject()->SetActive(false); })
      .AddTo(*gameObject());
  if (buttonTarget) {
    clickListener = buttonTarget->onClick.AddListener([this] {
      PrefsManager::SetOb(prefKey, true);
      engine::Destroy(gameObject());
    });
  }
}

void OBHandUI::Reveal() {
  const std::string revealed = prefKey + std::string(kRevealSuffix);
  if (!buttonTarget || PrefsManager::IsOb(revealed)) return;
  // Stored before the tween runs, so a growth cut short is not played again. A prefKey of "Jump"
  // is remembered as "JumpRevealed".
  PrefsManager::SetOb(revealed, true);
  engine::Transform& button = *buttonTarget->gameObject()->transform();
  // Read before the shrink below, as it is the tween's target: an authored scale of 1 drops to 0.2
  // and grows back to 1.
  const glm::vec3 authored = button.localScale();
  button.SetLocalScale(authored * kRevealFrom);
  // Linked to the button, which outlives this hand.
  engine::tween::Scale(button, authored, kRevealSeconds)
      .SetEase(engine::tween::Ease::OutBack)
      .SetLink(*button.gameObject());
}

void OBHandUI::OnDestroy() {
  // The button outlives the hand; its listener must not call into a destroyed one.
  if (buttonTarget && clickListener != 0) buttonTarget->onClick.RemoveListener(clickListener);
  pulse.Kill();
}

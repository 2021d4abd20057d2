/*
 * Sorts each step on its first frame into done, too early or on offer, and only a step on offer
 * keeps its hand object. Hands with showHand set share one static line, whose front is the one
 * that pulses. A press stores the step as done and destroys the hand's object; OnDestroy then
 * takes it out of the line and lets the next one point. A level start merely deactivates the
 * object, which keeps its place in the line.
 */
#include "game/ui/screens/OBHandUI.h"

#include <algorithm>
#include <vector>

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

namespace {

// The hands waiting to point, in the order their buttons were offered (the level they come
// at, then the order the screens were built in). Main thread only, like the components.
std::vector<OBHandUI*>& Line() {
  // Outlives the scenes, so every hand that enters must leave in OnDestroy or a dangling pointer
  // stays behind.
  static std::vector<OBHandUI*> line;
  return line;
}

}  // namespace

void OBHandUI::Describe(engine::TypeBuilder<OBHandUI>& type) {
  type.Field("buttonTarget", &OBHandUI::buttonTarget);
  type.Field("activeAtLevel", &OBHandUI::activeAtLevel);
  type.Field("showHand", &OBHandUI::showHand);
  type.Field("prefKey", &OBHandUI::prefKey);
}

void OBHandUI::OnCreate() {
  if (gameObject()->ChildCount() > 0) hand.Reset(gameObject()->Child(0)->transform());
  if (hand) handScale = hand->localScale();
}

void OBHandUI::OnFirstFrame() {
  if (PrefsManager::IsOb(prefKey)) {
    engine::Destroy(gameObject());
    return;
  }
  // With activeAtLevel 3 and 2 levels completed, the button is hidden and the hand destroyed, so
  // this object does not check again; the default of -1 holds nothing back.
  if (PrefsManager::LevelsCompleted() < activeAtLevel) {
    // Not offered yet.
    if (buttonTarget) buttonTarget->gameObject()->SetActive(false);
    engine::Destroy(gameObject());
    return;
  }
  Reveal();
  if (hand) {
    hand->gameObject()->SetActive(false);
    if (showHand) {
      std::vector<OBHandUI*>& line = Line();
      // upper_bound lands behind equal levels: in a line of 1, 3, 3 a new 3 goes last and a new 2
      // goes second.
      const auto after = std::upper_bound(
          line.begin(), line.end(), activeAtLevel,
          [](int level, const OBHandUI* waiting) { return level < waiting->activeAtLevel; });
      line.insert(after, this);
      PointFirstInLine();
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
  // Stored before the tween starts, so a growth that is cut short is not played again. A prefKey
  // of "Step" is remembered as "StepRevealed".
  PrefsManager::SetOb(revealed, true);
  engine::Transform& button = *buttonTarget->gameObject()->transform();
  const glm::vec3 authored = button.localScale();
  button.SetLocalScale(authored * kRevealFrom);
  // Linked to the button, which outlives this hand.
  engine::tween::Scale(button, authored, kRevealSeconds)
      .SetEase(engine::tween::Ease::OutBack)
      .SetLink(*button.gameObject());
}

bool OBHandUI::Pointing() const {
  // The tween itself is the state; there is no separate flag to keep in step with it.
  return pulse.IsActive();
}

void OBHandUI::Point(bool pointing) {
  // The line is gone through again whenever a hand joins or the first leaves; this keeps a pulse
  // already running from starting over.
  if (!hand || pointing == Pointing()) return;
  hand->gameObject()->SetActive(pointing);
  if (!pointing) {
    pulse.Kill();
    // Killing the tween can leave the hand in mid-pulse, so the scale saved in OnCreate is put
    // back.
    hand->SetLocalScale(handScale);
    return;
  }
  pulse = engine::tween::PunchScale(*hand, glm::vec3(kPulse), kPulseSeconds, 0, 0.0f)
              .SetEase(engine::tween::Ease::Linear)
              .SetLoops(-1)
              .SetLink(*hand->gameObject());
}

void OBHandUI::PointFirstInLine() {
  const std::vector<OBHandUI*>& line = Line();
  for (size_t i = 0; i < line.size(); ++i)
    line[i]->Point(i == 0);
}

void OBHandUI::OnDestroy() {
  std::vector<OBHandUI*>& line = Line();
  if (const auto found = std::find(line.begin(), line.end(), this); found != line.end()) {
    // Taken before the erase, which invalidates the iterator. A hand that was never lined up is
    // not found and changes nothing.
    const bool wasFirst = found == line.begin();
    line.erase(found);
    if (wasFirst) PointFirstInLine();
  }
  // The button outlives the hand; its listener must not call into a destroyed one.
  if (buttonTarget && clickListener != 0) buttonTarget->onClick.RemoveListener(clickListener);
  pulse.Kill();
}

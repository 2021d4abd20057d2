/*
 * Draws one wait between minSec and maxSec on the first frame and then enables the Animator on the
 * same object; if there is none, the wait ends without effect.
 */
#include "game/util/AnimStartOffset.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/serial/TypeBuilder.h"

namespace QuillLibrary {

void AnimStartOffset::Describe(engine::TypeBuilder<AnimStartOffset>& type) {
  type.Field("minSec", &AnimStartOffset::minSec);
  type.Field("maxSec", &AnimStartOffset::maxSec);
}

void AnimStartOffset::OnFirstFrame() {
  // The effects stream serves choices made only for the eye.
  StartRoutine(StartLater(engine::Random::Effects().Range(minSec, maxSec)));
}

engine::Routine AnimStartOffset::StartLater(float seconds) {
  co_await engine::WaitSeconds(seconds);
  if (engine::Animator* animator = GetComponent<engine::Animator>()) animator->SetEnabled(true);
}

}  // namespace QuillLibrary

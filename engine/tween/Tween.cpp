/*
 * A thin handle over a shared TweenCore: setters write straight into the core, and controls
 * forward to it. An empty handle is checked for in every method, and copies act on the same tween.
 */
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"

namespace engine::tween {

Tween& Tween::SetEase(Ease ease, float amplitude, float period) {
  if (core_) {
    core_->ease = ease;
    core_->amplitude = amplitude;
    core_->period = period;
  }
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  // A parent sequence has already counted this tween's total length into its own, so loops are
  // fixed once nested.
  if (core_ && !core_->IsNested()) {
    core_->loops = loops < 0 ? -1 : loops;
    core_->loopType = type;
  }
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  if (core_) core_->autoKill = autoKill;
  return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
  if (core_) core_->realTime = realTime;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (core_) core_->SetRelative(relative);
  return *this;
}

Tween& Tween::SetLink(GameObject& object) {
  if (core_) {
    core_->link = Ref<Object>(&object);
    // Stays true after the object is gone, which is how TargetsAlive tells a lost link from one
    // never set.
    core_->linked = true;
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  // A killed tween takes no new callback, so it does not hold on to what the callback captures.
  if (core_ && core_->IsActive()) core_->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (core_ && core_->IsActive()) core_->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::Play() {
  if (core_) core_->Play();
  return *this;
}

Tween& Tween::Pause() {
  if (core_) core_->Pause();
  return *this;
}

Tween& Tween::Restart() {
  if (core_) core_->Restart();
  return *this;
}

void Tween::Complete() {
  if (core_) core_->Complete();
}

void Tween::Kill(bool complete) {
  if (!core_ || !core_->IsActive()) return;
  if (complete) core_->Complete();
  // Still needed after Complete, which leaves a tween alive when autoKill is off and does nothing
  // for a nested one.
  core_->Kill();
}

float Tween::Duration(bool includeLoops) const {
  if (!core_) return 0.0f;
  return includeLoops ? core_->TotalDuration() : core_->Duration();
}

}  // namespace engine::tween

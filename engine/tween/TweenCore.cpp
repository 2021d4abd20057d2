/*
 * Holds the clock and life cycle shared by the tweens. Advance adds time, starts the tween on
 * first use, renders, fires OnUpdate and finishes at the end; RenderElapsed splits total time into
 * a loop and a time within it for the virtual Render. User callbacks may kill, pause or restart
 * the tween, so the flags are read again after each point where one can run.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"

namespace engine::tween::detail {

TweenCore::TweenCore(float duration)
    : duration_(std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f) {}

TweenCore::~TweenCore() = default;

float TweenCore::TotalDuration() const {
  if (loops < 0) return std::numeric_limits<float>::infinity();
  return duration_ * static_cast<float>(std::max(loops, 1));
}

const Object* TweenCore::Context() const {
  return link.Get();
}

bool TweenCore::TargetsAlive() const {
  return !linked || static_cast<bool>(link);
}

float TweenCore::Fraction(float local) const {
  // A tween of zero length is at its end value at once, and the division below is avoided.
  if (duration_ <= 0.0f) return 1.0f;
  return Evaluate(ease, std::clamp(local / duration_, 0.0f, 1.0f), amplitude, period);
}

void TweenCore::RenderElapsed(float elapsed) {
  int loop = 0;
  float local = duration_;
  if (elapsed < TotalDuration() && duration_ > 0.0f) {
    // With 2 s loops and Yoyo, 2.5 s is loop 1 at 0.5 s, which runs backwards and renders 1.5 s.
    loop = static_cast<int>(std::floor(elapsed / duration_));
    local = elapsed - static_cast<float>(loop) * duration_;
    // Just short of a loop's end counts as its end, not as a hair into the next loop's start.
    if (duration_ - local < kTimeSlack) local = duration_;
  } else if (loops > 1) {
    loop = loops - 1;
  }
  const bool backwards = loopType == LoopType::Yoyo && loop % 2 == 1;
  Render(backwards ? duration_ - local : local, loop);
}

void TweenCore::RenderEnd() {
  // Endless tweens complete at the end of the loop they are in.
  int loop = loops < 0 ? (duration_ > 0.0f ? static_cast<int>(elapsed_ / duration_) : 0)
                       : std::max(loops, 1) - 1;
  // An endless tween at 5 s with 2 s loops is in loop 2, so it ends at 6 s.
  if (loops < 0)
    elapsed_ = static_cast<float>(loop + 1) * duration_;
  else
    elapsed_ = TotalDuration();
  const bool backwards = loopType == LoopType::Yoyo && loop % 2 == 1;
  Render(backwards ? 0.0f : duration_, loop);
}

bool TweenCore::EnsureStarted() {
  if (killed_) return false;
  if (!TargetsAlive()) {
    killed_ = true;
    return false;
  }
  if (!started_) {
    // Startup runs once, at first use and not at creation, so start values are those of the moment
    // the tween begins.
    started_ = true;
    Startup();
  }
  return true;
}

void TweenCore::Fire(const std::function<void()>& callback, const char* what) {
  if (callback) CallGuarded(Context(), what, callback);
}

void TweenCore::Advance(float deltaSeconds) {
  if (killed_ || !playing_ || nested_) return;
  if (!EnsureStarted()) return;
  const double total = TotalDuration();
  elapsed_ = std::min(elapsed_ + std::max(deltaSeconds, 0.0f), total);
  // Absorbs rounding, so the last step does not fall a hair short and leave completion to another
  // step.
  if (total - elapsed_ < kTimeSlack) elapsed_ = total;
  RenderElapsed(static_cast<float>(elapsed_));
  if (killed_) return;
  Fire(onUpdate, "tween OnUpdate");
  // If OnUpdate called Complete, playing_ is already false and the completion does not fire twice.
  if (!killed_ && playing_ && elapsed_ >= TotalDuration()) Finish();
}

void TweenCore::Finish() {
  complete_ = true;
  playing_ = false;
  Fire(onComplete, "tween OnComplete");
  // OnComplete may call Restart, which clears complete_ and so keeps the tween alive.
  if (autoKill && complete_) killed_ = true;
}

void TweenCore::Play() {
  if (!killed_ && !complete_) playing_ = true;
}

void TweenCore::Restart() {
  if (nested_ || !EnsureStarted()) return;
  elapsed_ = 0.0f;
  complete_ = false;
  // Must come before the render, so that a sequence treats it as a first showing and not a step
  // from its old position.
  ResetProgress();
  RenderElapsed(0.0f);
  playing_ = true;
}

void TweenCore::Complete() {
  // EnsureStarted comes last, so a refused call starts nothing, yet start values exist before the
  // jump to the end.
  if (nested_ || complete_ || !EnsureStarted()) return;
  RenderEnd();
  if (!killed_) Finish();
}

void TweenCore::KillAndRelease() {
  killed_ = true;
  Release();
}

void TweenCore::Release() {
  // A callback may hold a handle to its own tween; dropping it breaks that cycle of ownership.
  onComplete = nullptr;
  onUpdate = nullptr;
}

}  // namespace engine::tween::detail

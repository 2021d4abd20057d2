#pragma once

#include <functional>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace engine::tween {

enum class LoopType {
  Restart,  // each loop starts again from the start value
  Yoyo,     // every other loop plays backwards
};

namespace detail {

// Frame times are sums of floats: a moment that should be reached on a frame must not slip to
// the next one because the sum came out a hair short.
inline constexpr float kTimeSlack = 1e-5f;

// One tween's timeline: duration, loops, ease, playback state and callbacks. Subclasses say
// what a point of the timeline looks like (Render) and what must still exist for it (targets).
//
// The start value is taken when the tween first runs, not when it is made, so a tween that
// follows another in a sequence starts where that one ended.
class TweenCore {
 public:
  explicit TweenCore(float duration);
  virtual ~TweenCore();
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  // Settings.
  Ease ease = kDefaultEase;
  float amplitude = kDefaultAmplitude;
  float period = kDefaultPeriod;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  bool autoKill = true;
  bool realTime = false;
  Ref<Object> link;
  bool linked = false;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;
  virtual void SetRelative(bool /*relative*/) {}

  // Playback.
  void Advance(float deltaSeconds);
  void Play();
  void Pause() { playing_ = false; }
  void Restart();
  void Complete();
  void Kill() { killed_ = true; }
  void KillAndRelease();

  // Kills a tween whose target or link has gone; false once killed.
  bool StillValid() {
    if (!killed_ && !TargetsAlive()) killed_ = true;
    return !killed_;
  }
  bool IsActive() const { return !killed_; }
  // Not killed, and its targets are there: what a kill on its next turn would not end.
  bool Alive() const { return !killed_ && TargetsAlive(); }
  bool IsPlaying() const { return !killed_ && playing_; }
  bool IsComplete() const { return complete_; }
  bool IsNested() const { return nested_; }
  float Duration() const { return duration_; }
  // All loops; infinite for endless ones.
  float TotalDuration() const;
  float Elapsed() const { return static_cast<float>(elapsed_); }
  // The object a failure is reported against.
  virtual const Object* Context() const;

 protected:
  friend class SequenceCore;

  // Every target still exists (and the link, if any); otherwise the tween dies untouched.
  virtual bool TargetsAlive() const;
  // Takes the start values.
  virtual void Startup() {}
  // Shows the timeline at `local` seconds into loop `loop` (already mirrored for yoyo).
  virtual void Render(float local, int loop) = 0;
  // Forgets where a sequence had got to (restarts).
  virtual void ResetProgress() {}
  // Drops the callbacks and accessors, and what they captured.
  virtual void Release();

  // The eased fraction at `local` seconds into a loop.
  float Fraction(float local) const;
  // Renders the whole-timeline position `elapsed`, loops and yoyo included.
  void RenderElapsed(float elapsed);
  // Shows the end of the timeline (of the current loop for endless tweens).
  virtual void RenderEnd();
  bool EnsureStarted();
  void Fire(const std::function<void()>& callback, const char* what);

  float duration_;
  double elapsed_ = 0.0;  // summed in double: long tweens must not drift
  bool playing_ = true;
  bool started_ = false;
  bool complete_ = false;
  bool killed_ = false;
  bool nested_ = false;
  bool completeFired_ = false;  // inside a sequence, per pass of the parent

 private:
  void Finish();
};

}  // namespace detail
}  // namespace engine::tween

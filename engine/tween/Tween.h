#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

namespace engine {
class GameObject;
}

namespace engine::tween {

// A handle on a tween made by one of the functions of Tweens.h. Copies share the tween. Every
// call is harmless on an empty handle or a killed tween. Setters return the handle for chaining:
//
//   tween::Move(*transform, target, 0.4f).SetEase(Ease::OutBack).OnComplete([this] { Land(); });
//
// A tween plays from the frame it is made (unless paused), in game time, once, with the
// out-quadratic ease, and is killed when it completes.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  Tween& SetEase(Ease ease, float amplitude = kDefaultAmplitude, float period = kDefaultPeriod);
  // -1 loops forever. Set before adding the tween to a sequence.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // false keeps a completed tween so that Restart can replay it.
  Tween& SetAutoKill(bool autoKill);
  // true: real time, unaffected by the time scale (and by a pause at scale 0).
  Tween& SetRealTime(bool realTime);
  // The end value is taken as an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // Killed (untouched) when the object is destroyed, like a tween of that object's parts.
  Tween& SetLink(GameObject& object);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);

  Tween& Play();
  Tween& Pause();
  // From the start values again, playing; replays a completed tween kept by SetAutoKill(false).
  Tween& Restart();
  // Jumps to the end and fires the completion.
  void Complete();
  // Leaves the values where they are, without completion, unless complete is true.
  void Kill(bool complete = false);

  bool IsActive() const { return core_ && core_->IsActive(); }
  bool IsPlaying() const { return core_ && core_->IsPlaying(); }
  bool IsComplete() const { return core_ && core_->IsComplete(); }
  // One loop, or all loops (infinite for endless ones).
  float Duration(bool includeLoops = true) const;
  float Elapsed() const { return core_ ? core_->Elapsed() : 0.0f; }

  const std::shared_ptr<detail::TweenCore>& Core() const { return core_; }

 protected:
  std::shared_ptr<detail::TweenCore> core_;
};

}  // namespace engine::tween

#pragma once

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TweenCore.h"

namespace engine::tween {

// Advances every running tween once per frame in the tween phase, after routines and stream
// timers (SystemOrder::kTweens), by the frame's game time, or its real time for tweens that
// ignore the time scale. A tween made during a frame moves in that frame's tween phase if it
// is still to come. A tween whose target or linked object is gone is killed without touching
// it; a tween whose accessor fails is logged and killed.
class TweenSystem final : public EngineSystem {
 public:
  static constexpr int kOrder = SystemOrder::kTweens;

  // The current engine's tween system; throws when there is none.
  static TweenSystem& Require();

  void Add(std::shared_ptr<detail::TweenCore> tween);
  // Tweens not yet killed whose targets are still there, sequences counting once with their
  // nested tweens.
  size_t ActiveCount() const;
  void KillAll(bool complete = false);

  void OnAdvance() override;

 private:
  void Compact();

  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
  bool advancing_ = false;
};

}  // namespace engine::tween

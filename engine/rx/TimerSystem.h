#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/rx/TaskQueue.h"
#include "engine/rx/TimeBase.h"

namespace engine::rx {

// Runs the timed stream deliveries (Timer, Interval, Delay, Throttle) in the timer phase of the
// frame, after routines and before tweens (SystemOrder::kTimers). A delivery is due in the first
// frame whose game (or real) time has reached the time it was scheduled for; a failing one is
// logged and the others go on.
class TimerSystem final : public EngineSystem {
 public:
  static constexpr int kOrder = SystemOrder::kTimers;

  // The current engine's timer system; throws when there is none, naming who needed it.
  static TimerSystem& Require(std::string_view who);

  std::weak_ptr<detail::ScheduledTask> After(float seconds, TimeBase base, const char* what,
                                             std::function<void()> action);
  // Fires one period after now, then every period.
  std::weak_ptr<detail::ScheduledTask> Every(float period, TimeBase base, const char* what,
                                             std::function<void()> action);
  size_t Pending() const { return game_.Pending() + real_.Pending(); }

  void OnAdvance() override;

 private:
  detail::TaskQueue& Queue(TimeBase base) { return base == TimeBase::Game ? game_ : real_; }
  static double Now(TimeBase base);

  detail::TaskQueue game_;
  detail::TaskQueue real_;
};

}  // namespace engine::rx

/*
 * Keeps timed actions in two queues, one dated by game time and one by real time, and runs
 * whatever has come due on each advance. A due time is absolute, the clock's reading at scheduling
 * plus the delay, so Queue and Now must be given the same base.
 */
#include "engine/rx/TimerSystem.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Format.h"
#include "engine/core/Time.h"

namespace engine::rx {

TimerSystem& TimerSystem::Require(std::string_view who) {
  Engine* engine = Engine::Current();
  TimerSystem* system = engine != nullptr ? engine->GetSystem<TimerSystem>() : nullptr;
  if (system == nullptr) {
    throw std::logic_error(std::string(who) +
                           " needs the stream TimerSystem on the running engine "
                           "(AddStandardSystems adds it)");
  }
  return *system;
}

double TimerSystem::Now(TimeBase base) {
  return base == TimeBase::Game ? Time::GameTime() : Time::RealTime();
}

std::weak_ptr<detail::ScheduledTask> TimerSystem::After(float seconds, TimeBase base,
                                                        const char* what,
                                                        std::function<void()> action) {
  // Negative delays become 0, and so does NaN, because max returns its first argument when the
  // comparison is false.
  const double delay = std::max(0.0, static_cast<double>(seconds));
  return Queue(base).Add(Now(base) + delay, 0.0, what, std::move(action));
}

std::weak_ptr<detail::ScheduledTask> TimerSystem::Every(float period, TimeBase base,
                                                        const char* what,
                                                        std::function<void()> action) {
  // The negated test also refuses NaN. A period of 0 would make the queue treat the task as
  // one-shot.
  if (!(period > 0.0f)) {
    throw std::invalid_argument(std::string(what) + " needs a positive period, got " +
                                FormatNumber(period));
  }
  return Queue(base).Add(Now(base) + period, period, what, std::move(action));
}

void TimerSystem::OnAdvance() {
  // Game time runs first, so a zero-delay real-time task queued by a game-time action can still
  // fire in this advance; the other way round it waits for the next.
  game_.RunDue(Time::GameTime());
  real_.RunDue(Time::RealTime());
}

}  // namespace engine::rx

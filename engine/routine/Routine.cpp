/*
 * Links coroutines into a chain and describes what they wait for. Awaiting an inner routine starts
 * it at once on the outer one's task. Park records the innermost waiting coroutine and its wait on
 * that task, and an inner routine that ends hands control back to its parent.
 */
#include "engine/routine/Routine.h"

#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
  // The returned handle is resumed directly; without a parent, control goes back to whoever
  // resumed the routine.
  if (auto parent = finished.promise().continuation) return parent;
  return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  handle_.promise().continuation = parent;
  handle_.promise().task = parent.promise().task;
  return handle_;
}

void Routine::await_resume() {
  // An exception that escaped the inner routine surfaces at the parent's co_await.
  if (handle_ && handle_.promise().failure) std::rethrow_exception(handle_.promise().failure);
}

bool RoutineHandle::IsRunning() const {
  auto task = task_.lock();
  return task && !task->finished;
}

namespace detail {

void Park(std::coroutine_handle<Routine::promise_type> waiting, Wait wait) {
  RoutineTask* task = waiting.promise().task;
  task->current = waiting;
  task->wait = std::move(wait);
}

}  // namespace detail

detail::Wait WaitSeconds::MakeWait() const {
  // The deadline is absolute: 0.5 seconds requested at game time 10 gives 10.5.
  return {detail::WaitKind::GameTime, Time::GameTime() + seconds, 0, {}};
}

detail::Wait WaitRealSeconds::MakeWait() const {
  return {detail::WaitKind::RealTime, Time::RealTime() + seconds, 0, {}};
}

detail::Wait NextFrame::MakeWait() const {
  return {detail::WaitKind::Frame, 0.0, Time::FrameCount(), {}};
}

detail::Wait WaitUntil::MakeWait() const {
  return {detail::WaitKind::Predicate, 0.0, 0, condition};
}

detail::Wait WaitWhile::MakeWait() const {
  return {detail::WaitKind::Predicate, 0.0, 0, [condition = condition] { return !condition(); }};
}

}  // namespace engine

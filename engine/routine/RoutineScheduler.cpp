#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Frame times are sums of floats; a wait that should end on this frame must not slip to the
// next one because the sum came out a hair short.
constexpr double kTimeSlack = 1e-6;

bool WaitIsOver(const detail::RoutineTask& task) {
  const detail::Wait& wait = task.wait;
  switch (wait.kind) {
    case detail::WaitKind::None:
      return true;
    case detail::WaitKind::GameTime:
      return Time::GameTime() + kTimeSlack >= wait.until;
    case detail::WaitKind::RealTime:
      return Time::RealTime() + kTimeSlack >= wait.until;
    case detail::WaitKind::Frame:
      return Time::FrameCount() > wait.afterFrame;
    case detail::WaitKind::Predicate:
      return wait.predicate();
  }
  return true;
}

}  // namespace

namespace detail {
RoutineTask::~RoutineTask() {
  if (root) root.destroy();
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() = default;

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  if (!routine.Valid()) return {};
  auto task = std::make_shared<detail::RoutineTask>();
  task->owner = Ref<Component>(&owner);
  task->ownerRaw = &owner;
  task->root = routine.Release();
  task->root.promise().task = task.get();
  task->current = task->root;
  ++owner.routineCount_;
  tasks_.push_back(task);
  // Like any timed sequence, it runs at once up to its first wait.
  Run(*task);
  return RoutineHandle(task);
}

void RoutineScheduler::Run(detail::RoutineTask& task) {
  task.running = true;
  task.wait = {};
  task.current.resume();
  task.running = false;
  if (task.root.done() || task.stopRequested) Finish(task);
}

void RoutineScheduler::Finish(detail::RoutineTask& task) {
  if (task.finished) return;
  task.finished = true;
  if (task.root.done() && task.root.promise().failure) {
    const Component* context = task.owner.Get();
    CallGuarded(context, "routine", [&] { std::rethrow_exception(task.root.promise().failure); });
  }
  if (task.root && !task.running) {
    task.root.destroy();
    task.root = {};
  }
  if (Component* owner = task.owner.Get()) --owner->routineCount_;
}

void RoutineScheduler::Stop(const RoutineHandle& handle, const Component* owner) {
  auto task = handle.task_.lock();
  if (!task || task->finished || (owner != nullptr && task->ownerRaw != owner)) return;
  if (task->running) {
    // Stopping itself from inside: the frame is still executing, so it ends when it next waits.
    task->stopRequested = true;
    return;
  }
  Finish(*task);
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (const auto& task : tasks_) {
    if (task->ownerRaw != &owner || task->finished) continue;
    if (task->running) {
      task->stopRequested = true;
    } else {
      Finish(*task);
    }
  }
}

void RoutineScheduler::ResumeReady() {
  const size_t count = tasks_.size();
  for (size_t i = 0; i < count; ++i) {
    // Routines started during this pass wait for the next one (count is taken before the loop).
    std::shared_ptr<detail::RoutineTask> task = tasks_[i];
    if (task->finished || task->running) continue;
    bool ready = false;
    if (!CallGuarded(task->owner.Get(), "routine", [&] { ready = WaitIsOver(*task); })) {
      Finish(*task);  // a condition that fails would fail every frame
    } else if (ready) {
      Run(*task);
    }
  }
  std::erase_if(tasks_, [](const auto& task) { return task->finished && !task->running; });
}

size_t RoutineScheduler::RunningCount() const {
  return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(),
                                           [](const auto& task) { return !task->finished; }));
}

// Core declares these and knows the scheduler only as a RoutineHost; they are defined here, with
// the scheduler, so that core does not include the folder above it.
RoutineScheduler& Engine::Routines() {
  if (!routines_) routines_ = std::make_unique<RoutineScheduler>();
  return static_cast<RoutineScheduler&>(*routines_);
}

const RoutineScheduler& Engine::Routines() const {
  if (!routines_) routines_ = std::make_unique<RoutineScheduler>();
  return static_cast<const RoutineScheduler&>(*routines_);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  Engine* engine = Engine::Current();
  if (engine == nullptr || gameObject_ == nullptr || !gameObject_->ActiveInHierarchy()) {
    Log::Error("cannot start a routine: the object is not active", this);
    return {};
  }
  return engine->Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
  if (Engine* engine = Engine::Current()) engine->Routines().Stop(handle, this);
  handle.Reset();
}

void Component::StopAllRoutines() {
  if (routineCount_ > 0 && Engine::Current() != nullptr) Engine::Current()->StopRoutines(*this);
}

}  // namespace engine

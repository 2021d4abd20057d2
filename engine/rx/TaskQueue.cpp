#include "engine/rx/TaskQueue.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine::rx::detail {
namespace {

// Frame times are sums of floats; a delay that should end on this frame must not slip to the
// next because the sum came out a hair short (the same slack routines allow).
constexpr double kTimeSlack = 1e-6;

bool Later(const std::shared_ptr<ScheduledTask>& a, const std::shared_ptr<ScheduledTask>& b) {
  return a->due != b->due ? a->due > b->due : a->order > b->order;
}

}  // namespace

std::weak_ptr<ScheduledTask> TaskQueue::Add(double due, double period, const char* what,
                                            std::function<void()> action) {
  auto task = std::make_shared<ScheduledTask>();
  task->due = due;
  task->order = nextOrder_++;
  task->period = period;
  task->what = what;
  task->action = std::move(action);
  if (running_) {
    arrived_.push_back(task);
  } else {
    Push(task);
  }
  return task;
}

void TaskQueue::Push(std::shared_ptr<ScheduledTask> task) {
  heap_.push_back(std::move(task));
  std::push_heap(heap_.begin(), heap_.end(), Later);
}

void TaskQueue::RunDue(double now) {
  running_ = true;
  while (!heap_.empty() && heap_.front()->due <= now + kTimeSlack) {
    std::pop_heap(heap_.begin(), heap_.end(), Later);
    std::shared_ptr<ScheduledTask> task = std::move(heap_.back());
    heap_.pop_back();
    if (!task->cancelled) CallGuarded(nullptr, task->what, task->action);
    if (task->period > 0.0 && !task->cancelled) {
      task->due += task->period;
      Push(std::move(task));
    } else {
      task->action = nullptr;  // releases what the delivery captured
    }
  }
  running_ = false;
  for (auto& task : arrived_)
    Push(std::move(task));
  arrived_.clear();
}

}  // namespace engine::rx::detail

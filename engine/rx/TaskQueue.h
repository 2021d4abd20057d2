#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine::rx::detail {

// One pending timed or frame-delayed delivery.
struct ScheduledTask {
  double due = 0.0;
  uint64_t order = 0;
  double period = 0.0;  // > 0: fires again every period
  bool cancelled = false;
  const char* what = "";
  std::function<void()> action;

  // Safe from inside the task's own action; the queue drops it when it comes up.
  void Cancel() { cancelled = true; }
};

// Cancels the task if its queue still has it.
inline void Cancel(const std::weak_ptr<ScheduledTask>& task) {
  if (auto alive = task.lock()) alive->Cancel();
}

// Tasks in order of due time, then of scheduling. A run fires every task due by `now` that was
// queued before the run began; tasks queued by those actions wait for the next run, so a zero
// delay never loops within a frame. A repeating task catches up on every period that has passed.
//
// The queue is the only owner of its tasks; callers get a weak handle to cancel with. An action
// usually holds what scheduled it, so a strong handle kept there would make a loop that outlives
// the queue.
class TaskQueue {
 public:
  std::weak_ptr<ScheduledTask> Add(double due, double period, const char* what,
                                   std::function<void()> action);
  void RunDue(double now);
  size_t Pending() const { return heap_.size() + arrived_.size(); }

 private:
  void Push(std::shared_ptr<ScheduledTask> task);

  std::vector<std::shared_ptr<ScheduledTask>> heap_;
  std::vector<std::shared_ptr<ScheduledTask>> arrived_;  // queued during a run
  uint64_t nextOrder_ = 0;
  bool running_ = false;
};

}  // namespace engine::rx::detail

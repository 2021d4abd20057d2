#pragma once

#include <memory>
#include <vector>

#include "engine/core/EngineService.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {

class Component;

namespace detail {
struct RoutineTask {
  Ref<Component> owner;
  Component* ownerRaw = nullptr;  // for matching after the owner's Ref has emptied
  Routine::Handle root;
  std::coroutine_handle<> current;
  Wait wait;
  bool running = false;
  bool stopRequested = false;
  bool finished = false;
  ~RoutineTask();
};
}  // namespace detail

// Keeps the running routines and resumes the ones whose wait is over, once per frame, in the
// order they were started.
class RoutineScheduler final : public RoutineHost {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler() override;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(const RoutineHandle& handle, const Component* owner);
  void StopAll(const Component& owner) override;
  void ResumeReady() override;
  size_t RunningCount() const;

 private:
  void Run(detail::RoutineTask& task);
  void Finish(detail::RoutineTask& task);

  std::vector<std::shared_ptr<detail::RoutineTask>> tasks_;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/rx/SubjectCore.h"
#include "engine/rx/TaskQueue.h"

namespace engine::rx {

// Runs the frame-counted stream deliveries in the last step of the advance phase
// (SystemOrder::kFrameDelays), after routines, timers and tweens: first the DelayFrame
// deliveries due this frame, then one EveryUpdate value (the frame count) to every subscriber.
// A value delayed by n frames arrives in this phase of frame F + n, F being the frame it was
// sent in (the next frame's when F's phase has already run).
class FrameSystem final : public EngineSystem {
 public:
  static constexpr int kOrder = SystemOrder::kFrameDelays;

  FrameSystem();

  // The current engine's frame system; throws when there is none, naming who needed it.
  static FrameSystem& Require(std::string_view who);

  std::weak_ptr<detail::ScheduledTask> AfterFrames(int frames, const char* what,
                                                   std::function<void()> action);
  Subscription EveryFrame(Observer<uint64_t> observer);

  void OnAdvance() override;

 private:
  detail::TaskQueue delays_;
  std::shared_ptr<detail::SubjectCore<uint64_t>> everyUpdate_;
};

}  // namespace engine::rx

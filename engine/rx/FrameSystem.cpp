/*
 * Keeps the frame-counted side of the streams: delayed actions wait in a queue keyed by frame
 * number, while a shared subject sends the frame count to its subscribers. OnAdvance drives both,
 * so nothing here is delivered until it runs.
 */
#include "engine/rx/FrameSystem.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Time.h"

namespace engine::rx {

FrameSystem::FrameSystem() : everyUpdate_(std::make_shared<detail::SubjectCore<uint64_t>>()) {}

FrameSystem& FrameSystem::Require(std::string_view who) {
  Engine* engine = Engine::Current();
  FrameSystem* system = engine != nullptr ? engine->GetSystem<FrameSystem>() : nullptr;
  if (system == nullptr) {
    throw std::logic_error(std::string(who) +
                           " needs the stream FrameSystem on the running engine "
                           "(AddStandardSystems adds it)");
  }
  return *system;
}

std::weak_ptr<detail::ScheduledTask> FrameSystem::AfterFrames(int frames, const char* what,
                                                              std::function<void()> action) {
  // Negative counts are taken as 0. With FrameCount at 10, frames = 3 gives a due value of 13,
  // which OnAdvance compares with the frame count it sees.
  const double due = static_cast<double>(Time::FrameCount() + std::max(frames, 0));
  return delays_.Add(due, 0.0, what, std::move(action));
}

Subscription FrameSystem::EveryFrame(Observer<uint64_t> observer) {
  // Each subscriber is guarded on its own so that one failing handler does not take the frame
  // value from the ones after it.
  auto next = std::move(observer.next);
  observer.next = [next = std::move(next)](const uint64_t& frame) {
    // The wrapper is never empty itself, so an empty handler has to be caught here.
    if (next) CallGuarded(nullptr, "EveryUpdate", [&] { next(frame); });
  };
  return everyUpdate_->Add(std::move(observer));
}

void FrameSystem::OnAdvance() {
  delays_.RunDue(static_cast<double>(Time::FrameCount()));
  everyUpdate_->Next(Time::FrameCount());
}

}  // namespace engine::rx

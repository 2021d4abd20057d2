/*
 * Collects input events in a queue and applies them in arrival order when BeginFrame runs, so
 * readers see one steady state for the whole frame. BeginFrame clears the down and up marks and
 * the typed text, then Apply sets them again and updates what is held. owner_ decides whose
 * pointer events count, from the first press until that source lets go or everything is released.
 */
#include "engine/platform/InputState.h"

namespace engine {

void InputState::QueuePointerPress(int64_t source, glm::vec2 position) {
  queue_.push_back({Kind::Press, source, position});
}
void InputState::QueuePointerMove(int64_t source, glm::vec2 position) {
  queue_.push_back({Kind::Move, source, position});
}
void InputState::QueuePointerRelease(int64_t source, glm::vec2 position) {
  queue_.push_back({Kind::Release, source, position});
}
void InputState::QueueKey(KeyCode key, bool pressed) {
  // Neither value may get as far as the key bitsets, which are indexed by the key.
  if (key == KeyCode::None || key == KeyCode::Count) return;
  queue_.push_back({pressed ? Kind::KeyPress : Kind::KeyRelease, 0, {}, key});
}
void InputState::QueueReleaseAll() {
  queue_.push_back({Kind::ReleaseAll});
}
void InputState::QueueText(std::string utf8) {
  if (utf8.empty()) return;
  queue_.push_back({Kind::Text, 0, {}, KeyCode::None, std::move(utf8)});
}

void InputState::BeginFrame() {
  // Only the marks of a single frame are cleared; held keys, the held pointer and its position
  // carry over.
  pointerDown_ = false;
  pointerUp_ = false;
  keysDown_.reset();
  keysUp_.reset();
  typed_.clear();
  std::vector<Event> events;
  // Swapping empties the queue, so no event is applied twice.
  events.swap(queue_);
  for (const Event& event : events)
    Apply(event);
}

void InputState::Apply(const Event& event) {
  switch (event.kind) {
    case Kind::Press:
      // A second finger (or the mouse while a finger is down) never takes the pointer over.
      if (owner_) return;
      owner_ = event.source;
      pointerHeld_ = true;
      pointerDown_ = true;
      pointerPosition_ = event.position;
      return;
    case Kind::Move:
      // The mouse moves the pointer even when no button is held, as a hover would.
      if (owner_ ? *owner_ == event.source : event.source == kMouse) {
        pointerPosition_ = event.position;
      }
      return;
    case Kind::Release:
      // Letting go of a finger that never owned the pointer changes nothing.
      if (!owner_ || *owner_ != event.source) return;
      owner_.reset();
      pointerHeld_ = false;
      pointerUp_ = true;
      pointerPosition_ = event.position;
      return;
    case Kind::KeyPress:
      // Tested before the held bit is set, so a repeated press of a held key gives no second down
      // mark.
      if (!keysHeld_.test(Index(event.key))) keysDown_.set(Index(event.key));
      keysHeld_.set(Index(event.key));
      return;
    case Kind::KeyRelease:
      if (keysHeld_.test(Index(event.key))) keysUp_.set(Index(event.key));
      keysHeld_.reset(Index(event.key));
      return;
    case Kind::Text:
      typed_ += event.text;
      return;
    case Kind::ReleaseAll:
      if (owner_) {
        owner_.reset();
        pointerHeld_ = false;
        pointerUp_ = true;
      }
      // Held keys are added to those already released in this frame, so earlier up marks survive.
      keysUp_ |= keysHeld_;
      keysHeld_.reset();
      return;
  }
}

void InputState::Reset() {
  *this = InputState();
}

}  // namespace engine

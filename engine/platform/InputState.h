#pragma once

#include <bitset>
#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/KeyCode.h"

namespace engine {

// Raw input as the back ends deliver it, turned once per frame into what the game reads:
// one primary pointer (the mouse's left button or the first finger down) and the keys.
// Positions are pixels with the origin at the bottom left.
class InputState {
 public:
  // The mouse is one source; every finger is another, named by its id.
  static constexpr int64_t kMouse = -1;

  void QueuePointerPress(int64_t source, glm::vec2 position);
  void QueuePointerMove(int64_t source, glm::vec2 position);
  void QueuePointerRelease(int64_t source, glm::vec2 position);
  void QueueKey(KeyCode key, bool pressed);
  // The window lost focus: whatever is held is let go, so nothing stays stuck down.
  void QueueReleaseAll();
  // Text the keyboard produced (UTF-8, any layout or input method), apart from the keys.
  void QueueText(std::string utf8);

  // Applies everything queued since the last frame. A press and release between two frames
  // show as both down and up in the frame after, with the pointer no longer held.
  void BeginFrame();
  void Reset();

  bool PointerDown() const { return pointerDown_; }
  bool Pointer() const { return pointerHeld_; }
  bool PointerUp() const { return pointerUp_; }
  glm::vec2 PointerPosition() const { return pointerPosition_; }

  bool KeyDown(KeyCode key) const { return keysDown_.test(Index(key)); }
  bool Key(KeyCode key) const { return keysHeld_.test(Index(key)); }
  bool KeyUp(KeyCode key) const { return keysUp_.test(Index(key)); }
  // Everything typed since the last frame.
  const std::string& TypedText() const { return typed_; }

 private:
  enum class Kind { Press, Move, Release, KeyPress, KeyRelease, ReleaseAll, Text };
  struct Event {
    Kind kind;
    int64_t source = 0;
    glm::vec2 position{0.0f};
    KeyCode key = KeyCode::None;
    std::string text = {};
  };
  static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
  void Apply(const Event& event);

  std::vector<Event> queue_;
  std::optional<int64_t> owner_;  // the source holding the primary pointer
  bool pointerDown_ = false;
  bool pointerHeld_ = false;
  bool pointerUp_ = false;
  glm::vec2 pointerPosition_{0.0f};
  std::bitset<kKeyCodeCount> keysHeld_;
  std::bitset<kKeyCodeCount> keysDown_;
  std::bitset<kKeyCodeCount> keysUp_;
  std::string typed_;
};

}  // namespace engine

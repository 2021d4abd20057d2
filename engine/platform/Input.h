#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "engine/platform/KeyCode.h"

namespace engine {

class InputState;

// What the player is doing this frame, sampled at the start of the frame. The pointer is the
// mouse's left button or the first finger on the screen; positions are pixels from the bottom
// left, y up.
class Input {
 public:
  static bool GetPointerDown();  // went down this frame
  static bool GetPointer();      // held
  static bool GetPointerUp();    // let go this frame
  static glm::vec2 PointerPosition();

  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // Text typed this frame, UTF-8 (empty on most frames).
  static const std::string& InputString();

  // The state the platform feeds; one per process, like the screen it comes from.
  static InputState& State();
  static void Reset();
};

}  // namespace engine

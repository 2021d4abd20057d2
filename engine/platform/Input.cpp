/*
 * Forwards each query to one InputState shared by the whole process, so the answers change when
 * that state begins a frame or is reset.
 */
#include "engine/platform/Input.h"

#include "engine/platform/InputState.h"

namespace engine {

InputState& Input::State() {
  // Built on the first call, so it exists however early in start-up another static asks for it.
  static InputState state;
  return state;
}

bool Input::GetPointerDown() {
  return State().PointerDown();
}
bool Input::GetPointer() {
  return State().Pointer();
}
bool Input::GetPointerUp() {
  return State().PointerUp();
}
glm::vec2 Input::PointerPosition() {
  return State().PointerPosition();
}
bool Input::GetKeyDown(KeyCode key) {
  return State().KeyDown(key);
}
bool Input::GetKey(KeyCode key) {
  return State().Key(key);
}
bool Input::GetKeyUp(KeyCode key) {
  return State().KeyUp(key);
}
const std::string& Input::InputString() {
  return State().TypedText();
}
void Input::Reset() {
  State().Reset();
}

}  // namespace engine

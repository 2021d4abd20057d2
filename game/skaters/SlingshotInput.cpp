#include "game/skaters/SlingshotInput.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/serial/TypeBuilder.h"

void SlingshotInput::Describe(engine::TypeBuilder<SlingshotInput>& /*type*/) {}

void SlingshotInput::Init() {
  InitializeSingleton(this, false);
  dragEnabled = true;
  StartRoutine(DragDetection());
}

void SlingshotInput::SetDragEnabled(bool enabled) {
  // Set before the start, because the detection loop runs only while it is true.
  dragEnabled = enabled;
  // A second switch-on while one detection runs would start a second, doubling every call.
  StopAllRoutines();
  if (enabled) StartRoutine(DragDetection());
}

engine::Routine SlingshotInput::DragDetection() {
  using engine::Input;
  while (dragEnabled) {
    // A finger that goes down on the pause overlay is not a throw.
    co_await engine::WaitUntil([] { return Input::GetPointerDown() && !engine::Time::Held(); });
    down = glm::vec3(Input::PointerPosition(), 0.0f);
    // The frame of the press reports even when the finger is already up again: a press and a
    // release between two frames are a tap, answered in that frame.
    bool waited = false;
    for (;;) {
      const glm::vec2 pointer = Input::PointerPosition();
      dragDelta =
          glm::vec3((pointer.x - down.x) / static_cast<float>(engine::Screen::Width()),
                    (pointer.y - down.y) / static_cast<float>(engine::Screen::Height()), 0.0f);
      engine::Log::Info(
          fmt::format("Drag: ({:.2f}, {:.2f}, {:.2f})", dragDelta.x, dragDelta.y, dragDelta.z),
          this);
      if (!OnDrag.Empty()) OnDrag.Invoke(glm::vec2(dragDelta));
      if (!Input::GetPointer()) break;
      co_await engine::NextFrame();
      waited = true;
      // Let go and pressed again between two frames: this drag ends, the new press starts one.
      if (!Input::GetPointer() || Input::GetPointerDown()) break;
    }
    releaseDelta = (glm::vec3(Input::PointerPosition(), 0.0f) - down) / engine::Screen::Dpi();
    if (!OnRelease.Empty()) OnRelease.Invoke(glm::vec2(releaseDelta));
    down = glm::vec3(0.0f);
    // The press of this frame is answered: waiting for one now would see it again at once and
    // never let the frame end.
    if (!waited) co_await engine::NextFrame();
  }
}

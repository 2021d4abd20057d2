#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui::test {

// A running engine with the standard systems on the headless platform (a 1080x1920 screen, so
// canvas units are pixels), a canvas filling it, and helpers to build elements and to press
// the pointer in canvas units.
class UiWorld {
 public:
  explicit UiWorld(glm::ivec2 screen = {1080, 1920});
  ~UiWorld();

  Engine& engine() { return engine_; }
  HeadlessPlatform& Platform();
  Canvas& canvas() { return *canvas_; }

  // An element with its lower-left corner at `at` (in its parent's box, anchored to the
  // parent's lower-left corner) and the given size.
  GameObject& Element(const std::string& name, GameObject* parent, glm::vec2 at, glm::vec2 size);
  template <typename T>
  T& Add(GameObject& object) {
    return *object.AddComponent<T>();
  }

  void Press(glm::vec2 at);
  void MoveTo(glm::vec2 at);
  void Release(glm::vec2 at);
  void Tap(glm::vec2 at);  // press, one frame, release, one frame
  void Frames(int count) { engine_.RunFrames(count); }

 private:
  Engine engine_;
  Canvas* canvas_ = nullptr;
};

}  // namespace engine::ui::test

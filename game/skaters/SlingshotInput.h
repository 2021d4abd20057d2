#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/routine/Routine.h"
#include "game/core/ILifeCycle.h"
#include "game/core/Singleton.h"
#include "game/util/AtomicCallbackList.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// Turns a one-finger drag into a drag vector every frame the finger is down (fractions of the
// screen, y up) and one release vector when it lifts (inches). Detection runs only while a
// couples section of the slingshot scheme wants it.
class SlingshotInput : public Singleton<SlingshotInput>, public ILifeCycle {
 public:
  QuillLibrary::AtomicCallbackList<glm::vec2> OnRelease;
  QuillLibrary::AtomicCallbackList<glm::vec2> OnDrag;
  glm::vec3 dragDelta{0.0f};
  glm::vec3 releaseDelta{0.0f};

  bool DragEnabled() const { return dragEnabled; }
  // On starts a fresh detection; off stops it where it stands, without a release.
  void SetDragEnabled(bool enabled);

  void Init() override;
  void Discard() override {}

  static void Describe(engine::TypeBuilder<SlingshotInput>& type);

 private:
  engine::Routine DragDetection();

  bool dragEnabled = false;
  glm::vec3 down{0.0f};
};

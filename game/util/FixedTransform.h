#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace QuillLibrary {

// Pins parts of its object's pose against whatever its parents do, in the engine phase each
// part names: a shadow that never tilts, a label that keeps its size under a scaled parent.
class FixedTransform : public engine::Component {
 public:
  enum class UpdateType { None = 0, PhysicsStep = 1, Frame = 2, AfterFrame = 3 };

  struct FixedData {
    UpdateType updateType = UpdateType::None;
    glm::vec3 value{0.0f};

    static void Describe(engine::TypeBuilder<FixedData>& type);
  };

  FixedData fixedPosition;  // world position
  FixedData fixedRotation;  // world rotation, Euler degrees
  // The apparent size: the local scale becomes value divided by the parent's local scale.
  FixedData fixedScale{UpdateType::None, glm::vec3(1.0f)};

  static void Describe(engine::TypeBuilder<FixedTransform>& type);

  void OnFixedUpdate() override { Apply(UpdateType::PhysicsStep); }
  void OnUpdate() override { Apply(UpdateType::Frame); }
  void OnLateUpdate() override { Apply(UpdateType::AfterFrame); }

 private:
  void Apply(UpdateType phase);
};

}  // namespace QuillLibrary

#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace QuillLibrary {

// Spins its object at a steady rate about its own axes or the world's.
class Rotator : public engine::Component {
 public:
  glm::vec3 rotationSpeed{0.0f};  // Euler degrees per second
  engine::Space rotationSpace = engine::Space::Self;

  static void Describe(engine::TypeBuilder<Rotator>& type);

  void OnUpdate() override;

  const glm::vec3& RotationSpeed() const { return rotationSpeed; }
  void SetRotationSpeed(const glm::vec3& value) { rotationSpeed = value; }
  engine::Space RotationSpace() const { return rotationSpace; }
  void SetRotationSpace(engine::Space value) { rotationSpace = value; }
};

}  // namespace QuillLibrary

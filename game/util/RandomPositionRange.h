#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace QuillLibrary {

// A spawn area shaped by its object's transform: a box over its right and forward axes, or a
// disc of its largest scale about its position.
class RandomPositionRange : public engine::Component {
 public:
  bool useBox = false;

  static void Describe(engine::TypeBuilder<RandomPositionRange>& type);

  // The largest component of the object's world scale.
  float Radius() const;
  glm::vec3 GetPosition() const;
};

}  // namespace QuillLibrary

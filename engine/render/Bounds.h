#pragma once

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned box, as centre and half-size.
struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};

  glm::vec3 Min() const { return center - extents; }
  glm::vec3 Max() const { return center + extents; }
  static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
    return Bounds{(min + max) * 0.5f, (max - min) * 0.5f};
  }
  // The box around this one after a transform (still axis-aligned, so possibly larger).
  Bounds Transformed(const glm::mat4& matrix) const {
    const glm::vec3 c = glm::vec3(matrix * glm::vec4(center, 1.0f));
    const glm::mat3 m(matrix);
    const glm::vec3 e =
        glm::abs(m[0]) * extents.x + glm::abs(m[1]) * extents.y + glm::abs(m[2]) * extents.z;
    return Bounds{c, e};
  }
};

}  // namespace engine

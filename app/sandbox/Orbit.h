#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace axel::sandbox {

// Circles its object round a centre at a steady speed while looking at a point: the slow
// showroom turn of a camera round a model.
class Orbit final : public engine::Component {
 public:
  glm::vec3 center{0.0f};
  float radius = 6.0f;
  float height = 2.0f;
  float degreesPerSecond = 10.0f;
  float startAngle = 0.0f;
  glm::vec3 lookAt{0.0f, 1.0f, 0.0f};

  void OnCreate() override;
  void OnUpdate() override;

  float Angle() const { return angle_; }

 private:
  void Place();
  float angle_ = 0.0f;
};

}  // namespace axel::sandbox

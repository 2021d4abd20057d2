/*
 * Advances an angle by frame time and places the object on a level circle, turned towards lookAt.
 */
#include "app/sandbox/Orbit.h"

#include <cmath>

#include "engine/core/Time.h"

namespace axel::sandbox {

using namespace engine;

void Orbit::OnCreate() {
  angle_ = startAngle;
  Place();
}

void Orbit::OnUpdate() {
  angle_ = std::fmod(angle_ + degreesPerSecond * Time::DeltaTime(), 360.0f);
  Place();
}

void Orbit::Place() {
  const float a = glm::radians(angle_);
  // Angle 0 lies on the centre's -z side, 90 on +x.
  transform()->SetPosition(center + glm::vec3(std::sin(a) * radius, height, -std::cos(a) * radius));
  transform()->LookAt(lookAt);
}

}  // namespace axel::sandbox

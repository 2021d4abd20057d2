#pragma once

#include <glm/vec3.hpp>

namespace engine {
class Rigidbody;
}

namespace QuillLibrary {

// Rigid-body launches.
class RigidbodyExt {
 public:
  // Makes the body dynamic, drag-free and falling, and gives it the velocity of a ballistic
  // flight that lands on target `period` seconds from now. The velocity comes from the physics
  // world's own launch rule, which allows for its fixed stepping so that the body really is at
  // the target then (the continuous-time formula lands a little short). A period that is not
  // positive cannot be flown and is refused with an argument failure.
  static void ImpulseToLandOn(engine::Rigidbody& body, const glm::vec3& target, float period);
};

}  // namespace QuillLibrary

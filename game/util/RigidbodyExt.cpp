/*
 * Launches a body at a target by first setting up the conditions of a ballistic flight; the
 * changed flags stay on the body afterwards.
 */
#include "game/util/RigidbodyExt.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Format.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace QuillLibrary {

void RigidbodyExt::ImpulseToLandOn(engine::Rigidbody& body, const glm::vec3& target, float period) {
  // Negating the comparison also refuses NaN, which fails every ordering test; isfinite then
  // refuses infinity.
  if (!(period > 0.0f) || !std::isfinite(period)) {
    throw std::invalid_argument(
        "ImpulseToLandOn: period must be a positive number of seconds, got " +
        engine::FormatNumber(period));
  }
  body.isKinematic = false;
  body.drag = 0.0f;
  body.useGravity = true;
  body.SetVelocity(engine::Physics::LaunchVelocity(body.transform()->position(), target, period));
}

}  // namespace QuillLibrary

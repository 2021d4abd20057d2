/*
 * Scales the spin by the frame's duration to keep its rate independent of frame rate: 90 degrees
 * per second over 0.02 seconds turns 1.8 degrees.
 */
#include "game/util/Rotator.h"

#include "engine/core/Time.h"
#include "engine/serial/TypeBuilder.h"

namespace QuillLibrary {

void Rotator::Describe(engine::TypeBuilder<Rotator>& type) {
  type.Field("rotationSpeed", &Rotator::rotationSpeed);
  type.Field("rotationSpace", &Rotator::rotationSpace);
}

void Rotator::OnUpdate() {
  transform()->Rotate(rotationSpeed * engine::Time::DeltaTime(), rotationSpace);
}

}  // namespace QuillLibrary

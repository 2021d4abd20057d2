/*
 * Moves its object along y on a sine of game time, around the height read on its first frame.
 */
#include "game/camera/Floater.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serial/TypeBuilder.h"

void Floater::Describe(engine::TypeBuilder<Floater>& type) {
  type.Field("amplitude", &Floater::amplitude);
  type.Field("speed", &Floater::speed);
  type.Field("minOffset", &Floater::minOffset);
  type.Field("maxOffset", &Floater::maxOffset);
}

void Floater::OnFirstFrame() {
  timeOffset = engine::Random::Effects().Range(minOffset, maxOffset);
  isActive = true;
  tempPos = transform()->position();
  tempVal = tempPos.y;
}

void Floater::OnUpdate() {
  if (!isActive) return;
  glm::vec3 position = transform()->position();
  // Worked out from total game time, so no error builds up between frames: speed 2, time 1 and
  // offset 0.5 give sin(3).
  const double phase = speed * (engine::Time::GameTime() + timeOffset);
  position.y = tempVal + amplitude * static_cast<float>(std::sin(phase));
  transform()->SetPosition(position);
}

/*
 * Polls the space key each frame and starts a short position punch along the object's current
 * forward direction.
 */
#include "game/camera/CubeTween.h"

#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/tween/Tweens.h"

void CubeTween::OnUpdate() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Space)) return;
  engine::tween::PunchPosition(*transform(), transform()->Forward() * kPunchDistance,
                               kPunchDuration, kVibrato, kElasticity);
}

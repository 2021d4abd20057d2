#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/serial/Color.h"
#include "engine/tween/PathTween.h"
#include "engine/tween/PunchTween.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

// The ways to make a tween. Each starts playing at once on the current engine's TweenSystem
// (and throws without one); the start value is read when it first runs.
namespace engine::tween {

// Any float or colour a getter and setter reach: slider values, image colours, scroll
// positions, a material's fade. Pass a target to have the tween killed with it; the accessors
// are only called while it exists.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
         Object* target = nullptr);
Tween ToColor(std::function<Color()> getter, std::function<void(const Color&)> setter, Color to,
              float duration, Object* target = nullptr);

Tween Move(Transform& target, glm::vec3 to, float duration);
Tween LocalMove(Transform& target, glm::vec3 to, float duration);
// The world height alone; x and z stay free for anything else to move.
Tween MoveY(Transform& target, float to, float duration);
Tween Rotate(Transform& target, glm::quat to, float duration);
Tween Rotate(Transform& target, glm::vec3 eulerDegrees, float duration);
Tween LocalRotate(Transform& target, glm::quat to, float duration);
Tween LocalRotate(Transform& target, glm::vec3 eulerDegrees, float duration);
Tween Scale(Transform& target, glm::vec3 to, float duration);
Tween Scale(Transform& target, float to, float duration);

// Pushed by punch and springing back to the start within the duration (local position / local
// scale), with vibrato swings about it; ends exactly at the start value.
Tween PunchPosition(Transform& target, glm::vec3 punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);
Tween PunchScale(Transform& target, glm::vec3 punch, float duration, int vibrato = 10,
                 float elasticity = 1.0f);

// A closed Catmull-Rom path from the object's position through the points and back; set a
// linear ease for constant speed.
Tween Path(Transform& target, std::vector<glm::vec3> points, float duration,
           PathOptions options = {});

Sequence NewSequence();

}  // namespace engine::tween

#pragma once

#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "engine/tween/TweenCore.h"

namespace engine::tween {

// How far along the punch vector a punch is at progress u in [0, 1]: out to the full punch
// first, then `vibrato` swings about the start that die away to exactly 0 at u = 1. Swings to
// the far side of the start are scaled by elasticity (0: it only springs back, 1: as far again).
float PunchOffset(float u, int vibrato, float elasticity);

enum class PunchChannel { LocalPosition, LocalScale };

namespace detail {

class PunchTween final : public TweenCore {
 public:
  PunchTween(Transform& target, PunchChannel channel, glm::vec3 punch, float duration, int vibrato,
             float elasticity);
  const Object* Context() const override { return target_.Get(); }

 protected:
  bool TargetsAlive() const override;
  void Startup() override;
  void Render(float local, int loop) override;

 private:
  void Set(const glm::vec3& value) const;

  Ref<Transform> target_;
  PunchChannel channel_;
  glm::vec3 punch_;
  int vibrato_;
  float elasticity_;
  glm::vec3 start_{0.0f};
};

}  // namespace detail
}  // namespace engine::tween

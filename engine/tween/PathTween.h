#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/TweenCore.h"

namespace engine::tween {

struct PathOptions {
  int resolution = 10;  // samples per segment for measuring the path
  // Turns the object to look along the path, at the point this fraction of the path ahead;
  // 0 leaves the rotation alone.
  float lookAhead = 0.0f;
  glm::vec3 forward{0.0f, 0.0f, 1.0f};  // the object's own axis that should point ahead
  glm::vec3 up{0.0f, 1.0f, 0.0f};
};

namespace detail {

// A closed path from where the object is when the tween starts, through the points and back,
// at constant speed along its length (with a linear ease).
class PathTween final : public TweenCore {
 public:
  PathTween(Transform& target, std::vector<glm::vec3> points, float duration, PathOptions options);
  const Object* Context() const override { return target_.Get(); }
  const CatmullRomPath* Path() const { return path_ ? &*path_ : nullptr; }

 protected:
  bool TargetsAlive() const override;
  void Startup() override;
  void Render(float local, int loop) override;

 private:
  Ref<Transform> target_;
  std::vector<glm::vec3> points_;
  PathOptions options_;
  std::optional<CatmullRomPath> path_;
};

}  // namespace detail
}  // namespace engine::tween

/*
 * Builds the cores of all tweens offered here and sets them going: each factory makes a shared
 * core, gives one share to the TweenSystem, which advances it, and wraps the other in the handle
 * it returns. Plain transform tweens differ only in the getter and setter they pass to one helper,
 * To and ToColor take theirs from the caller, and punches, paths and sequences have cores of their
 * own. The overloads for Euler angles and uniform scale convert their argument and forward.
 */
#include "engine/tween/Tweens.h"

#include <memory>

#include "engine/tween/TweenSystem.h"
#include "engine/tween/ValueTween.h"

namespace engine::tween {
namespace {

template <typename Core>
Tween Start(std::shared_ptr<Core> core) {
  // Copied here and moved below, so the list and the handle each own a share. Require throws
  // before anything is added, so a failed start leaves no tween behind.
  TweenSystem::Require().Add(core);
  return Tween(std::move(core));
}

// V is deduced from the end value and picks the Interpolate and Offset overloads: a float or vec3
// blends linearly, a quat slerps.
template <typename V, typename Get, typename Set>
Tween TransformTween(Transform& target, V to, float duration, Get get, Set set) {
  Transform* t = &target;  // only used while the Ref inside the tween reads alive
  // The Ref made from the target is what guards the raw pointer: ValueTween reports its targets
  // dead once it goes empty, and the system then kills the tween instead of advancing it.
  return Start(std::make_shared<detail::ValueTween<V>>([t, get] { return get(*t); },
                                                       [t, set](const V& v) { set(*t, v); }, to,
                                                       duration, Ref<Object>(&target)));
}

}  // namespace

Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
         Object* target) {
  // With a null target the tween has nothing to watch but its link, so it runs until it ends or is
  // killed.
  return Start(std::make_shared<detail::ValueTween<float>>(
      std::move(getter), [set = std::move(setter)](const float& v) { set(v); }, to, duration,
      Ref<Object>(target)));
}

Tween ToColor(std::function<Color()> getter, std::function<void(const Color&)> setter, Color to,
              float duration, Object* target) {
  return Start(std::make_shared<detail::ValueTween<Color>>(std::move(getter), std::move(setter), to,
                                                           duration, Ref<Object>(target)));
}

Tween Move(Transform& target, glm::vec3 to, float duration) {
  return TransformTween(
      target, to, duration, [](Transform& t) { return t.position(); },
      [](Transform& t, const glm::vec3& v) { t.SetPosition(v); });
}

Tween LocalMove(Transform& target, glm::vec3 to, float duration) {
  return TransformTween(
      target, to, duration, [](Transform& t) { return t.localPosition(); },
      [](Transform& t, const glm::vec3& v) { t.SetLocalPosition(v); });
}

Tween MoveY(Transform& target, float to, float duration) {
  return TransformTween(
      target, to, duration, [](Transform& t) { return t.position().y; },
      [](Transform& t, const float& y) {
        // Read afresh at each render rather than kept from the start: if something else has moved
        // the object to (3, 0, 5), a height of 2 writes (3, 2, 5).
        glm::vec3 p = t.position();
        p.y = y;
        t.SetPosition(p);
      });
}

Tween Rotate(Transform& target, glm::quat to, float duration) {
  return TransformTween(
      target, to, duration, [](Transform& t) { return t.rotation(); },
      [](Transform& t, const glm::quat& q) { t.SetRotation(q); });
}

Tween Rotate(Transform& target, glm::vec3 eulerDegrees, float duration) {
  // The angles become one orientation before the tween starts, so turns are not counted: from no
  // rotation, 350 degrees about one axis goes 10 degrees backwards.
  return Rotate(target, EulerToQuat(eulerDegrees), duration);
}

Tween LocalRotate(Transform& target, glm::quat to, float duration) {
  return TransformTween(
      target, to, duration, [](Transform& t) { return t.localRotation(); },
      [](Transform& t, const glm::quat& q) { t.SetLocalRotation(q); });
}

Tween LocalRotate(Transform& target, glm::vec3 eulerDegrees, float duration) {
  return LocalRotate(target, EulerToQuat(eulerDegrees), duration);
}

Tween Scale(Transform& target, glm::vec3 to, float duration) {
  return TransformTween(
      target, to, duration, [](Transform& t) { return t.localScale(); },
      [](Transform& t, const glm::vec3& v) { t.SetLocalScale(v); });
}

Tween Scale(Transform& target, float to, float duration) {
  return Scale(target, glm::vec3(to), duration);
}

Tween PunchPosition(Transform& target, glm::vec3 punch, float duration, int vibrato,
                    float elasticity) {
  return Start(std::make_shared<detail::PunchTween>(target, PunchChannel::LocalPosition, punch,
                                                    duration, vibrato, elasticity));
}

Tween PunchScale(Transform& target, glm::vec3 punch, float duration, int vibrato,
                 float elasticity) {
  return Start(std::make_shared<detail::PunchTween>(target, PunchChannel::LocalScale, punch,
                                                    duration, vibrato, elasticity));
}

Tween Path(Transform& target, std::vector<glm::vec3> points, float duration, PathOptions options) {
  return Start(std::make_shared<detail::PathTween>(target, std::move(points), duration, options));
}

Sequence NewSequence() {
  auto core = std::make_shared<detail::SequenceCore>();
  // Not done through Start, which returns a plain Tween. Tweens nested in the sequence are skipped
  // by the system and dropped from its list, so this entry is what drives them.
  TweenSystem::Require().Add(core);
  return Sequence(std::move(core));
}

}  // namespace engine::tween

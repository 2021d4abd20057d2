#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <utility>

#include "engine/serial/Color.h"
#include "engine/tween/TweenCore.h"

namespace engine::tween {

// Unclamped, so that back and elastic curves overshoot the way they are drawn.
inline float Interpolate(float a, float b, float t) {
  return a + (b - a) * t;
}
inline glm::vec3 Interpolate(const glm::vec3& a, const glm::vec3& b, float t) {
  return a + (b - a) * t;
}
inline glm::quat Interpolate(const glm::quat& a, const glm::quat& b, float t) {
  return glm::slerp(a, b, t);  // the short way round
}
inline Color Interpolate(const Color& a, const Color& b, float t) {
  return {Interpolate(a.r, b.r, t), Interpolate(a.g, b.g, t), Interpolate(a.b, b.b, t),
          Interpolate(a.a, b.a, t)};
}

inline float Offset(float from, float by) {
  return from + by;
}
inline glm::vec3 Offset(const glm::vec3& from, const glm::vec3& by) {
  return from + by;
}
inline glm::quat Offset(const glm::quat& from, const glm::quat& by) {
  return from * by;
}
inline Color Offset(const Color& from, const Color& by) {
  return {from.r + by.r, from.g + by.g, from.b + by.b, from.a + by.a};
}

namespace detail {

// A value moved from wherever it is when the tween starts to an end value, through a getter and
// a setter. With a target, the accessors are only called while the target exists.
template <typename V>
class ValueTween final : public TweenCore {
 public:
  using Getter = std::function<V()>;
  using Setter = std::function<void(const V&)>;

  ValueTween(Getter get, Setter set, V to, float duration, Ref<Object> target)
      : TweenCore(duration),
        get_(std::move(get)),
        set_(std::move(set)),
        to_(to),
        target_(std::move(target)),
        hasTarget_(static_cast<bool>(target_)) {}

  void SetRelative(bool relative) override { relative_ = relative; }
  const Object* Context() const override {
    return hasTarget_ ? target_.Get() : TweenCore::Context();
  }

 protected:
  bool TargetsAlive() const override {
    return TweenCore::TargetsAlive() && (!hasTarget_ || static_cast<bool>(target_));
  }
  void Startup() override {
    from_ = get_ ? get_() : to_;
    if (relative_) to_ = Offset(from_, to_);
  }
  void Render(float local, int /*loop*/) override {
    if (set_) set_(Interpolate(from_, to_, Fraction(local)));
  }
  void Release() override {
    TweenCore::Release();
    get_ = nullptr;
    set_ = nullptr;
  }

 private:
  Getter get_;
  Setter set_;
  V from_{};
  V to_;
  Ref<Object> target_;
  bool hasTarget_;
  bool relative_ = false;
};

}  // namespace detail
}  // namespace engine::tween

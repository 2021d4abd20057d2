#include "engine/tween/PunchTween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::tween {

float PunchOffset(float u, int vibrato, float elasticity) {
  if (u <= 0.0f || u >= 1.0f) return 0.0f;
  const float swings = static_cast<float>(std::max(vibrato, 1));
  // Peaks of sin(2π n u) come every 1/n; the envelope fades linearly and is scaled so that the
  // first peak is the whole punch.
  const float firstPeak = 1.0f / (4.0f * swings);
  const float envelope = (1.0f - u) / (1.0f - firstPeak);
  const float wave = std::sin(2.0f * std::numbers::pi_v<float> * swings * u);
  return envelope * (wave < 0.0f ? wave * std::clamp(elasticity, 0.0f, 1.0f) : wave);
}

namespace detail {

PunchTween::PunchTween(Transform& target, PunchChannel channel, glm::vec3 punch, float duration,
                       int vibrato, float elasticity)
    : TweenCore(duration),
      target_(&target),
      channel_(channel),
      punch_(punch),
      vibrato_(vibrato),
      elasticity_(elasticity) {}

bool PunchTween::TargetsAlive() const {
  return TweenCore::TargetsAlive() && static_cast<bool>(target_);
}

void PunchTween::Startup() {
  start_ =
      channel_ == PunchChannel::LocalPosition ? target_->localPosition() : target_->localScale();
}

void PunchTween::Render(float local, int /*loop*/) {
  if (local >= duration_) {
    Set(start_);  // exactly, not to within rounding
    return;
  }
  const float u = std::clamp(Fraction(local), 0.0f, 1.0f);
  Set(start_ + punch_ * PunchOffset(u, vibrato_, elasticity_));
}

void PunchTween::Set(const glm::vec3& value) const {
  if (channel_ == PunchChannel::LocalPosition) {
    target_->SetLocalPosition(value);
  } else {
    target_->SetLocalScale(value);
  }
}

}  // namespace detail
}  // namespace engine::tween

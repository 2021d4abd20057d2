/*
 * Maps progress to an eased fraction with closed formulas that keep no state. Evaluate picks the
 * curve by enum value: simple formulas sit in the switch, while the in-out powers, bounce, elastic
 * and flash go through helpers. The same two arguments, amplitude and period, mean different
 * things to the back, elastic and flash families, and the other curves ignore them. Evaluate does
 * not clamp t itself; TweenCore::Fraction clamps to [0, 1] before calling it. EaseName relies on
 * its table following the order of the enum.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::tween {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas of equal steepness, k = 2.75², each shifted to its own lowest point so that
// neighbours meet at 1. The second starts at t = 1/2.75, where the shifted t is -0.5/2.75 and the
// result is 0.25 + 0.75 = 1; the last ends with 0.015625 + 0.984375 = 1. Changing one constant
// alone opens a jump between arcs.
float OutBounce(float t) {
  constexpr float k = 7.5625f;
  if (t < 1.0f / 2.75f) return k * t * t;
  if (t < 2.0f / 2.75f) {
    t -= 1.5f / 2.75f;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return k * t * t + 0.984375f;
}

// Penner's elastic phase shift: an amplitude below 1 cannot reach the end value, so it is
// raised to 1.
void ElasticShape(float& amplitude, float period, float& shift) {
  // The shift solves amplitude * sin(2π * shift / period) = 1, which is what lets the wave meet 0
  // or 1 at its strong end. asin has no answer for 1 / amplitude above 1, hence the raise; at
  // exactly 1 both branches give period / 4.
  if (amplitude < 1.0f) {
    amplitude = 1.0f;
    shift = period / 4.0f;
  } else {
    shift = period / (2.0f * kPi) * std::asin(1.0f / amplitude);
  }
}

float InElastic(float t, float amplitude, float period) {
  // At t = 0 the decay factor is still 2^-10, about 0.001, so the formula alone would not start at
  // exactly 0. OutElastic has the same remainder at its end.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const float p = period > 0.0f ? period : 0.3f;
  float shift = 0.0f;
  ElasticShape(amplitude, p, shift);
  const float u = t - 1.0f;
  return -(amplitude * std::exp2(10.0f * u) * std::sin((u - shift) * 2.0f * kPi / p));
}

float OutElastic(float t, float amplitude, float period) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const float p = period > 0.0f ? period : 0.3f;
  float shift = 0.0f;
  ElasticShape(amplitude, p, shift);
  return amplitude * std::exp2(-10.0f * t) * std::sin((t - shift) * 2.0f * kPi / p) + 1.0f;
}

float InOutElastic(float t, float amplitude, float period) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const float p = period > 0.0f ? period : 0.45f;
  float shift = 0.0f;
  ElasticShape(amplitude, p, shift);
  // u runs from -1 to 1. At u = 0 the wave is -1 / amplitude, so both branches give 0.5 and the
  // halves join without a step.
  const float u = 2.0f * t - 1.0f;
  const float wave = std::sin((u - shift) * 2.0f * kPi / p);
  if (u < 0.0f) return -0.5f * amplitude * std::exp2(10.0f * u) * wave;
  return 0.5f * amplitude * std::exp2(-10.0f * u) * wave + 1.0f;
}

float InOutPower(float t, float power) {
  // Both halves give 0.5 at the middle. With power 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t =
  // 0.75 gives 1 - 0.25 / 2 = 0.875.
  return t < 0.5f ? std::pow(2.0f, power - 1.0f) * std::pow(t, power)
                  : 1.0f - std::pow(-2.0f * t + 2.0f, power) / 2.0f;
}

// Our flash: the value climbs from 0 to 1 while flashing `amplitude` times (at least once)
// towards the end value and back; each flash reaches the end value when period is 0, and
// period in [-1, 1] makes the flashes fade (-1) or grow (1) as the tween goes on, growing ones
// overshooting. The in/out variants run the same flashes on quadratic time, bunching them at
// the end, the start, or both.
float FlashCurve(float t, float amplitude, float period) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // The default amplitude of 1.70158 rounds to 2 flashes.
  const float flashes = std::max(1.0f, std::round(amplitude));
  const float phase = t * flashes;
  const float within = phase - std::floor(phase);
  // Runs in a straight line from 1 - period at the start to 1 + period at the end, with period
  // clamped first.
  const float weight = 1.0f + std::clamp(period, -1.0f, 1.0f) * (2.0f * t - 1.0f);
  // The sine is 0 where one flash ends and the next begins, leaving t itself there. With 2 flashes
  // and period 0, the first peak at t = 0.25 is 0.25 + 0.75 = 1; with period 1 the second, at t =
  // 0.75, is 0.75 + 0.25 * 1.5 = 1.125.
  return t + (1.0f - t) * weight * std::sin(kPi * within);
}

}  // namespace

float Evaluate(Ease ease, float t, float amplitude, float period) {
  const float s = amplitude;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      return InOutPower(t, 2.0f);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
      return InOutPower(t, 3.0f);
    case Ease::InQuart:
      return std::pow(t, 4.0f);
    case Ease::OutQuart:
      return 1.0f - std::pow(1.0f - t, 4.0f);
    case Ease::InOutQuart:
      return InOutPower(t, 4.0f);
    case Ease::InQuint:
      return std::pow(t, 5.0f);
    case Ease::OutQuint:
      return 1.0f - std::pow(1.0f - t, 5.0f);
    case Ease::InOutQuint:
      return InOutPower(t, 5.0f);
    case Ease::InExpo:
      // Without the test the curve would start at 2^-10 instead of 0; OutExpo has the matching
      // case at its end.
      return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f
                      : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc:
      // The max keeps the root from becoming NaN if t strays outside [0, 1].
      return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
    case Ease::OutCirc:
      return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
    case Ease::InOutCirc: {
      const float u = 2.0f * t;
      return t < 0.5f ? (1.0f - std::sqrt(std::max(0.0f, 1.0f - u * u))) / 2.0f
                      : (std::sqrt(std::max(0.0f, 1.0f - (u - 2.0f) * (u - 2.0f))) + 1.0f) / 2.0f;
    }
    case Ease::InBack:
      // Negative until t = s / (s + 1), about 0.63 for the default s, with a lowest value near
      // -0.1.
      return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::InOutBack: {
      // Each half is drawn at half height, which would shrink the overshoot; the larger k brings
      // it back to about 0.1 for the default s.
      const float k = s * 1.525f;
      const float u = 2.0f * t;
      if (u < 1.0f) return u * u * ((k + 1.0f) * u - k) / 2.0f;
      const float v = u - 2.0f;
      return (v * v * ((k + 1.0f) * v + k) + 2.0f) / 2.0f;
    }
    case Ease::InElastic:
      return InElastic(t, amplitude, period);
    case Ease::OutElastic:
      return OutElastic(t, amplitude, period);
    case Ease::InOutElastic:
      return InOutElastic(t, amplitude, period);
    case Ease::InBounce:
      // OutBounce mirrored in both time and value.
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                      : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    case Ease::Flash:
      return FlashCurve(t, amplitude, period);
    case Ease::InFlash:
      return FlashCurve(t * t, amplitude, period);
    case Ease::OutFlash:
      return FlashCurve(t * (2.0f - t), amplitude, period);
    case Ease::InOutFlash:
      return FlashCurve(InOutPower(t, 2.0f), amplitude, period);
  }
  // Reached only by a value outside the enum, which is treated as linear.
  return t;
}

std::string_view EaseName(Ease ease) {
  static constexpr std::string_view kNames[] = {
      "Linear",      "InSine",    "OutSine",    "InOutSine",    "InQuad",     "OutQuad",
      "InOutQuad",   "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",    "OutQuart",
      "InOutQuart",  "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",     "OutExpo",
      "InOutExpo",   "InCirc",    "OutCirc",    "InOutCirc",    "InBack",     "OutBack",
      "InOutBack",   "InElastic", "OutElastic", "InOutElastic", "InBounce",   "OutBounce",
      "InOutBounce", "Flash",     "InFlash",    "OutFlash",     "InOutFlash",
  };
  // A negative value becomes a huge index in this cast, so the one bound check covers both sides.
  const auto index = static_cast<size_t>(ease);
  return index < std::size(kNames) ? kNames[index] : "Unknown";
}

}  // namespace engine::tween

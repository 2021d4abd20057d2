#pragma once

#include <string_view>

namespace engine::tween {

// The easing curves: each maps progress t in [0, 1] to an eased fraction that starts at 0 and
// ends at 1 (back, elastic and the flash family pass beyond on the way).
// clang-format off
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
  Flash, InFlash, OutFlash, InOutFlash,
};
// clang-format on

inline constexpr Ease kDefaultEase = Ease::OutQuad;
// Overshoot of back, amplitude of elastic, number of flashes of the flash family.
inline constexpr float kDefaultAmplitude = 1.70158f;
// Period of elastic (0: the usual 0.3, 0.45 in-out); for the flash family, how the flashes
// grow (1) or fade (-1) over the tween, 0 keeping them even.
inline constexpr float kDefaultPeriod = 0.0f;

float Evaluate(Ease ease, float t, float amplitude = kDefaultAmplitude,
               float period = kDefaultPeriod);

std::string_view EaseName(Ease ease);

}  // namespace engine::tween

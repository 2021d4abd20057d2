/*
 * Checks the easing curves through Evaluate, which takes a curve, a time from 0 to 1 and, if
 * wanted, an amplitude and a period. One test walks a table of curves and pins both ends, another
 * compares points along the way with known numbers, and the last varies the shape arguments of
 * Flash. EaseName goes into the traces, so a failure names its curve.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/tween/Ease.h"

namespace engine::tween {
namespace {

// Only curves listed here get the end-point check, so a new one has to be added by hand.
constexpr Ease kAll[] = {
    Ease::Linear,      Ease::InSine,     Ease::OutSine,      Ease::InOutSine, Ease::InQuad,
    Ease::OutQuad,     Ease::InOutQuad,  Ease::InCubic,      Ease::OutCubic,  Ease::InOutCubic,
    Ease::InQuart,     Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,   Ease::OutQuint,
    Ease::InOutQuint,  Ease::InExpo,     Ease::OutExpo,      Ease::InOutExpo, Ease::InCirc,
    Ease::OutCirc,     Ease::InOutCirc,  Ease::InBack,       Ease::OutBack,   Ease::InOutBack,
    Ease::InElastic,   Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce, Ease::Flash,      Ease::InFlash,      Ease::OutFlash,  Ease::InOutFlash,
};

// The ends must hold whatever the shape arguments are, so besides the defaults the loop tries an
// amplitude below 1 with a short period, and a large amplitude with a negative period.
TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  const float shapes[][2] = {{kDefaultAmplitude, kDefaultPeriod}, {0.5f, 0.2f}, {3.0f, -1.0f}};
  for (const Ease ease : kAll) {
    for (const auto& shape : shapes) {
      SCOPED_TRACE(std::string(EaseName(ease)) + " amplitude " + std::to_string(shape[0]));
      EXPECT_NEAR(Evaluate(ease, 0.0f, shape[0], shape[1]), 0.0f, 1e-6f);
      EXPECT_NEAR(Evaluate(ease, 1.0f, shape[0], shape[1]), 1.0f, 1e-6f);
    }
  }
}

// The expected numbers follow from the curve formulas. InOutQuad at 0.25 is 2 * 0.25 * 0.25 =
// 0.125, OutBack at 0.5 mirrors InBack as 1 + 0.0876975, and InOutBounce at 0.25 is half of
// InBounce at 0.5: 0.234375 / 2 = 0.1171875.
TEST(Ease, KnownValuesAlongTheWay) {
  const struct {
    Ease ease;
    float t;
    float expected;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 0.2928932f},
      {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.75f, 0.984375f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 0.1339746f},
      {Ease::OutCirc, 0.5f, 0.8660254f},
      {Ease::InOutCirc, 0.5f, 0.5f},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::InElastic, 0.5f, -0.0528837f},
      {Ease::OutElastic, 0.5f, 0.9783663f},
      {Ease::OutElastic, 0.1f, 1.8461398f},
      {Ease::InOutElastic, 0.5f, 0.5f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
      // Two flashes by default: each reaches the end value at its middle.
      {Ease::Flash, 0.25f, 1.0f},
      {Ease::Flash, 0.5f, 0.5f},
      {Ease::InFlash, 0.5f, 1.0f},
      {Ease::OutFlash, 0.5f, 1.0f},
      {Ease::InOutFlash, 0.5f, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(Ease, FlashPeriodMakesFlashesGrowOrFade) {
  // At the first flash's peak (a quarter of the way with two flashes).
  EXPECT_NEAR(Evaluate(Ease::Flash, 0.25f, 2.0f, 1.0f), 0.625f, 1e-5f);
  // The sign of the period picks the direction: both results lie 0.375 from the default peak of
  // 1.0, below it for a period of 1 and above it for -1.
  EXPECT_NEAR(Evaluate(Ease::Flash, 0.25f, 2.0f, -1.0f), 1.375f, 1e-5f);
  // Growing flashes overshoot the end value later on.
  EXPECT_GT(Evaluate(Ease::Flash, 0.75f, 2.0f, 1.0f), 1.0f);
}

}  // namespace
}  // namespace engine::tween

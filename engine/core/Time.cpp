/*
 * Keeps the frame clock in one static Clock, shared by all the methods without locking. BeginFrame
 * turns the measured frame length into scaled game time and adds it to an accumulator.
 * TakeFixedStep is then called until it returns false, each true paying for one fixed step. The
 * setters that return bool refuse bad values and leave the clock as it was.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Clock {
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float smoothDeltaTime = 0.0f;
  float timeScale = 1.0f;
  double gameTime = 0.0;
  double realTime = 0.0;
  uint64_t frameCount = 0;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  double fixedAccumulator = 0.0;
  bool inFixedStep = false;
  uint8_t held = 0;  // one bit per holder
};

Clock g_clock;

// Weight of the newest frame in the smoothed frame time.
constexpr float kSmoothing = 0.2f;

}  // namespace

float Time::DeltaTime() {
  return g_clock.inFixedStep ? g_clock.fixedDeltaTime : g_clock.deltaTime;
}
float Time::UnscaledDeltaTime() {
  return g_clock.unscaledDeltaTime;
}
float Time::SmoothDeltaTime() {
  return g_clock.smoothDeltaTime;
}
float Time::TimeScale() {
  return g_clock.timeScale;
}

bool Time::SetTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0.0f) return false;
  g_clock.timeScale = scale;
  return true;
}

double Time::GameTime() {
  return g_clock.gameTime;
}
double Time::RealTime() {
  return g_clock.realTime;
}
uint64_t Time::FrameCount() {
  return g_clock.frameCount;
}
float Time::FixedDeltaTime() {
  return g_clock.fixedDeltaTime;
}

bool Time::SetFixedDeltaTime(float seconds) {
  // A zero step would never drain the accumulator, so TakeFixedStep would keep returning true.
  if (!std::isfinite(seconds) || seconds < 0.0001f) return false;
  g_clock.fixedDeltaTime = seconds;
  return true;
}

float Time::MaximumDeltaTime() {
  return g_clock.maximumDeltaTime;
}

bool Time::SetMaximumDeltaTime(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0f) return false;
  g_clock.maximumDeltaTime = seconds;
  return true;
}

bool Time::InFixedStep() {
  return g_clock.inFixedStep;
}

void Time::SetHeld(bool held, Holder holder) {
  const auto bit = static_cast<uint8_t>(holder);
  // Pause is 1 and Modal is 2: with both set, dropping Pause leaves 2, which still holds.
  g_clock.held = held ? (g_clock.held | bit) : (g_clock.held & ~bit);
}
bool Time::Held() {
  return g_clock.held != 0;
}
bool Time::HeldBy(Holder holder) {
  return (g_clock.held & static_cast<uint8_t>(holder)) != 0;
}

void Time::Reset() {
  g_clock = Clock{};
}

void Time::BeginFrame(float realDeltaSeconds) {
  const float real = std::isfinite(realDeltaSeconds) ? std::max(realDeltaSeconds, 0.0f) : 0.0f;
  g_clock.unscaledDeltaTime = real;
  // The clamp comes before the scale: by default a 0.5 s frame at scale 0.5 gives 1/3 * 0.5, about
  // 0.167 s.
  g_clock.deltaTime =
      g_clock.held != 0 ? 0.0f : std::min(real, g_clock.maximumDeltaTime) * g_clock.timeScale;
  // The first frame seeds the average, so frameCount must go up after this. Later, 0.02 followed
  // by 0.03 gives 0.022.
  g_clock.smoothDeltaTime =
      g_clock.frameCount == 0
          ? g_clock.deltaTime
          : g_clock.smoothDeltaTime + kSmoothing * (g_clock.deltaTime - g_clock.smoothDeltaTime);
  g_clock.gameTime += g_clock.deltaTime;
  g_clock.realTime += real;
  g_clock.fixedAccumulator += g_clock.deltaTime;
  ++g_clock.frameCount;
}

bool Time::TakeFixedStep() {
  // The slack keeps a frame of exactly one step (0.02 s frames) from losing it to rounding.
  const double step = g_clock.fixedDeltaTime;
  // With 0.05 banked and a 0.02 step, two calls succeed and 0.01 waits for the next frame.
  if (g_clock.fixedAccumulator + 1e-7 < step || g_clock.timeScale <= 0.0f) {
    g_clock.inFixedStep = false;
    return false;
  }
  g_clock.fixedAccumulator -= step;
  g_clock.inFixedStep = true;
  return true;
}

void Time::EndFixedSteps() {
  g_clock.inFixedStep = false;
}

}  // namespace engine

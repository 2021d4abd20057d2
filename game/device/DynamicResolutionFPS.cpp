#include "game/device/DynamicResolutionFPS.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/QualitySettings.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/DebugOverlay.h"
#include "game/util/MathExt.h"

namespace {

// In the pixels of a desktop display of the engine's default density; a denser screen draws the
// panel over more pixels, so that it keeps its inches as its text does.
constexpr glm::vec2 kPanelPosition{10.0f, 50.0f};
constexpr glm::vec2 kPanelSize{400.0f, 300.0f};
constexpr int kPanelEveryFrames = 5;

}  // namespace

void DynamicResolutionFPS::Describe(engine::TypeBuilder<DynamicResolutionFPS>& type) {
  type.Field("targetFps", &DynamicResolutionFPS::targetFps);
  type.Field("setPlayerTargetFps", &DynamicResolutionFPS::setPlayerTargetFps);
  type.Field("minResolutionScale", &DynamicResolutionFPS::minResolutionScale);
  type.Field("interationPeriod", &DynamicResolutionFPS::interationPeriod);
  type.Field("showStats", &DynamicResolutionFPS::showStats);
  type.Field("fontSizeScale", &DynamicResolutionFPS::fontSizeScale);
  type.Field("kp", &DynamicResolutionFPS::kp);
  type.Field("ki", &DynamicResolutionFPS::ki);
  type.Field("kd", &DynamicResolutionFPS::kd);
  type.Field("bias", &DynamicResolutionFPS::bias);
  type.Field("integratorBounds", &DynamicResolutionFPS::integratorBounds);
}

int DynamicResolutionFPS::RoundToInt(double value) {
  if (!std::isfinite(value)) return value > 0 ? std::numeric_limits<int>::max() : 0;
  // The default rounding mode sends halves to the even neighbour.
  const double rounded = std::nearbyint(value);
  return static_cast<int>(std::clamp(rounded, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

int DynamicResolutionFPS::VSyncSetPoint(int target, int refreshRate) {
  return target - RoundToInt((target - refreshRate * 0.5) * 0.5);
}

void DynamicResolutionFPS::OnFirstFrame() {
  engine::QualitySettings::SetRenderScale(1.0f);
  const int refresh = engine::Screen::RefreshRate();
  if (targetFps > refresh) targetFps = refresh;
  setPoint = targetFps;
  if (engine::QualitySettings::VSyncCount() != 0) setPoint = VSyncSetPoint(targetFps, refresh);
  if (setPlayerTargetFps) engine::Application::SetTargetFrameRate(targetFps);
}

void DynamicResolutionFPS::OnUpdate() {
  const float smooth = engine::Time::SmoothDeltaTime();
  // Before any frame has been timed there is no rate to speak of.
  if (smooth > 0.0f) _fps = RoundToInt(1.0 / smooth);
  if (!showStats) return;
  if (++count % kPanelEveryFrames == 0) {
    count = 0;
    textUI = StatsText();
  }
  const float density = engine::Screen::Dpi() / engine::Screen::kDefaultDpi;
  // Below a notch rather than behind it; labels count from the top left.
  const engine::PixelRect safe = engine::Screen::SafeArea();
  const glm::vec2 corner(static_cast<float>(safe.x),
                         static_cast<float>(engine::Screen::Height() - safe.y - safe.height));
  engine::ui::DebugOverlay::Label(
      {.position = corner + kPanelPosition * density,
       .size = kPanelSize * density,
       .text = textUI,
       .fontSize = static_cast<float>(RoundToInt(engine::Screen::Dpi() * fontSizeScale)),
       .color = {0.0f, 0.0f, 0.0f, 1.0f},
       .shadow = false});
}

std::string DynamicResolutionFPS::StatsText() const {
  using engine::FormatNumber;
  return "FPS: " + std::to_string(_fps) + "\n" + "Target FPS: " + std::to_string(targetFps) + "\n" +
         "Set Point: " + std::to_string(setPoint) + "\n" +
         "Refresh Rate: " + std::to_string(engine::Screen::RefreshRate()) + "\n" +
         "Frame Time: " + FormatNumber(engine::Time::UnscaledDeltaTime()) + "\n" +
         "Render Scale: " + FormatNumber(engine::QualitySettings::CappedRenderScale()) + "\n" +
         "Error: " + std::to_string(_oldEerror) + "\n" + "Integral: " + FormatNumber(_oldIntegral) +
         "\n" + "Output: " + FormatNumber(_output);
}

void DynamicResolutionFPS::OnFixedUpdate() {
  if (++fixedCount < interationPeriod) return;
  fixedCount = 0;
  UpdateController(engine::Time::FixedDeltaTime());
}

void DynamicResolutionFPS::UpdateController(float dt) {
  using QuillLibrary::MathExt;
  if (!(dt > 0.0f)) return;  // no step, no rate of change
  const int error = _fps - setPoint;
  const float integral = _oldIntegral + dt * static_cast<float>(error);
  const float derivative = static_cast<float>(error - _oldEerror) / dt;
  _oldEerror = error;
  _output = bias + kp * static_cast<float>(error) + ki * integral + kd * derivative;
  // Bounds set the wrong way round pin the integral at the upper one rather than misbehave.
  _oldIntegral = std::min(std::max(integral, integratorBounds.x), integratorBounds.y);
  // From the scale the scene is drawn at: above the preset's cap a step would change nothing,
  // and a drop would first have to use up the steps taken there before the frame got cheaper.
  const float scale = engine::QualitySettings::CappedRenderScale() + _output;
  engine::QualitySettings::SetRenderScale(
      std::clamp(scale, std::min(minResolutionScale, 1.0f), 1.0f));

  if (_fps < setPoint &&
      MathExt::IsAboutEqualTo(_oldIntegral, integratorBounds.x, kPinnedTolerance)) {
    setPoint = RoundToInt(setPoint * 0.5);
    _oldIntegral = 0.0f;
  }
  if (_fps > setPoint &&
      MathExt::IsAboutEqualTo(_oldIntegral, integratorBounds.y, kPinnedTolerance)) {
    setPoint = std::max(0, std::min(2 * setPoint, engine::Screen::RefreshRate()));
    _oldIntegral = 0.0f;
  }
}

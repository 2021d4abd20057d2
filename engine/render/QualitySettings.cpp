#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct QualityState {
  std::vector<QualityPreset> presets{
      {"Low", 1, ShadowQuality::Blob, 0.5f},
      {"Medium", 2, ShadowQuality::Blob, 0.75f},
      {"High", 4, ShadowQuality::Blob, 1.0f},
  };
  int level = 2;
  float renderScale = 1.0f;
  int vSyncCount = 1;
};

QualityState& State() {
  static QualityState state;
  return state;
}

}  // namespace

const std::vector<QualityPreset>& QualitySettings::Presets() {
  return State().presets;
}

bool QualitySettings::SetPresets(std::vector<QualityPreset> presets) {
  if (presets.empty()) {
    Log::Error("cannot use an empty list of quality presets");
    return false;
  }
  QualityState& state = State();
  state.presets = std::move(presets);
  state.level = std::min(state.level, static_cast<int>(state.presets.size()) - 1);
  return true;
}

int QualitySettings::GetQualityLevel() {
  return State().level;
}

bool QualitySettings::SetQualityLevel(int index) {
  QualityState& state = State();
  if (index < 0 || index >= static_cast<int>(state.presets.size())) {
    Log::Error("no quality preset " + std::to_string(index) + " (there are " +
               std::to_string(state.presets.size()) + ")");
    return false;
  }
  state.level = index;
  return true;
}

const QualityPreset& QualitySettings::Current() {
  const QualityState& state = State();
  return state.presets[static_cast<size_t>(state.level)];
}

float QualitySettings::RenderScale() {
  return State().renderScale;
}

void QualitySettings::SetRenderScale(float scale) {
  if (!std::isfinite(scale)) return;
  State().renderScale = std::clamp(scale, kMinRenderScale, kMaxRenderScale);
}

float QualitySettings::EffectiveRenderScale() {
  const float cap = std::clamp(Current().renderScaleCap, kMinRenderScale, kMaxRenderScale);
  return std::min(State().renderScale, cap);
}

int QualitySettings::VSyncCount() {
  return State().vSyncCount;
}

void QualitySettings::SetVSyncCount(int count) {
  State().vSyncCount = std::clamp(count, 0, 4);
}

void QualitySettings::Reset() {
  State() = QualityState();
}

}  // namespace engine

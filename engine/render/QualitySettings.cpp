#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace engine {
namespace {

struct QualityState {
  std::vector<QualityPreset> presets{
      {"Low", 1, ShadowQuality::Blob, 0.5f},
      {"Medium", 2, ShadowQuality::Blob, 0.75f},
      {"High", 4, ShadowQuality::Blob, 1.0f},
  };
  int level = QualitySettings::kDefaultLevel;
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

int QualitySettings::FindPreset(std::string_view name) {
  const std::vector<QualityPreset>& presets = State().presets;
  const auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) ==
                    std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (size_t i = 0; i < presets.size(); ++i) {
    if (same(presets[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// A name from outside (a flag, the store) in quotes, control bytes escaped, so that it cannot
// forge a log line.
std::string Quoted(std::string_view name) {
  std::string quoted = "\"";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == '"' || c == '\\') {
      constexpr char kHex[] = "0123456789abcdef";
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 15];
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string PresetNames() {
  std::string names;
  for (const QualityPreset& preset : QualitySettings::Presets())
    names += (names.empty() ? "" : ", ") + preset.name;
  return names;
}

}  // namespace

bool QualitySettings::SetQualityByName(std::string_view name) {
  const int index = FindPreset(name);
  if (index < 0) {
    Log::Error("no quality preset " + Quoted(name) + " (there are " + PresetNames() + ")");
    return false;
  }
  return SetQualityLevel(index);
}

void QualitySettings::Load(const Store& store) {
  const std::string stored = store.GetString(kStoreKey);
  if (stored.empty()) return;
  const int index = FindPreset(stored);
  if (index < 0) {
    Log::Warning("the stored quality preset " + Quoted(stored) + " is not one of " + PresetNames() +
                 "; keeping " + Current().name);
    return;
  }
  SetQualityLevel(index);
}

void QualitySettings::Save(Store& store) {
  store.SetString(kStoreKey, Current().name);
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

/*
 * Keeps the list of quality presets, the level in use and the player's render scale and vsync
 * count, and works out the limits that follow from them. All of it sits in one static
 * QualityState. Setters keep two rules that Current relies on without checking: the list is never
 * empty, and level is an index into it. Choices by name, from the store or from a caller, go
 * through FindPreset to SetQualityLevel, where a held level can refuse them.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/serial/Resources.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/store/Store.h"

namespace engine {

void QualityPreset::Describe(TypeBuilder<QualityPreset>& type) {
  type.Field("name", &QualityPreset::name);
  type.Field("msaa", &QualityPreset::msaa);
  type.Field("shadows", &QualityPreset::shadows);
  type.Field("renderScaleCap", &QualityPreset::renderScaleCap);
  type.Field("particleBudget", &QualityPreset::particleBudget);
  type.Field("fog", &QualityPreset::fog);
  type.Field("sky", &QualityPreset::sky);
}

void QualityPresetList::Describe(TypeBuilder<QualityPresetList>& type) {
  type.Field("presets", &QualityPresetList::presets);
  type.Field("defaultLevel", &QualityPresetList::defaultLevel);
}

namespace {

// The engine's own list, for programs without the project's asset. Each step up buys a look a
// player notices and pays for it in fill rate or draw calls.
std::vector<QualityPreset> EnginePresets() {
  using enum ShadowQuality;
  using enum SkyDetail;
  // Values go by position, in the order of the fields in Describe above. Save stores presets by
  // name, so renaming one makes Load reject a choice stored under the old name.
  return {
      {"Lowest", 1, Disable, 0.5f, 0.25f, false, Flat},
      {"Low", 1, Blob, 0.6f, 0.5f, false, Gradient},
      {"Medium", 2, Blob, 0.75f, 0.75f, true, Gradient},
      {"Balanced", 2, Blob, 0.85f, 1.0f, true, Haze},
      {"High", 4, Blob, 1.0f, 1.0f, true, Haze},
      {"Highest", 8, Blob, 1.0f, 1.0f, true, Haze},
  };
}

struct QualityState {
  std::vector<QualityPreset> presets = EnginePresets();
  int level = QualitySettings::kDefaultLevel;
  float renderScale = 1.0f;
  int vSyncCount = 1;
  bool held = false;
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
  // Keeps the level inside a shorter list: level 5 with three presets becomes 2.
  state.level = std::min(state.level, static_cast<int>(state.presets.size()) - 1);
  return true;
}

int QualitySettings::GetQualityLevel() {
  return State().level;
}

bool QualitySettings::LoadPresets() {
  const Ref<QualityPresetList> list = Resources::Load<QualityPresetList>(QualityPresetList::kPath);
  if (!list) return false;  // the loader said why
  const int count = static_cast<int>(list->presets.size());
  // An empty list also fails here, since no index is below a count of 0.
  if (list->defaultLevel < 0 || list->defaultLevel >= count) {
    Log::Error(std::string(QualityPresetList::kPath) + ": defaultLevel " +
               std::to_string(list->defaultLevel) + " is not one of its " + std::to_string(count) +
               " presets; keeping the engine's own list");
    return false;
  }
  if (!SetPresets(list->presets)) return false;
  // Written directly and not through SetQualityLevel, so a hold doesn't stop it and a level chosen
  // earlier is replaced by the list's default.
  State().level = list->defaultLevel;
  return true;
}

bool QualitySettings::SetQualityLevel(int index) {
  QualityState& state = State();
  if (index < 0 || index >= static_cast<int>(state.presets.size())) {
    Log::Error("no quality preset " + std::to_string(index) + " (there are " +
               std::to_string(state.presets.size()) + ")");
    return false;
  }
  // Asking for the level already in use still succeeds under a hold.
  if (state.held && index != state.level) {
    Log::Info("quality preset " + std::to_string(index) + " not applied: " + Current().name +
              " was asked for on the command line");
    return false;
  }
  state.level = index;
  return true;
}

// Freezes whatever level is current, so set the wanted level first; after the hold,
// SetQualityLevel refuses a different one.
void QualitySettings::HoldLevel(bool held) {
  State().held = held;
}

// The reference points into the preset list, so don't keep it across SetPresets, LoadPresets or
// Reset.
const QualityPreset& QualitySettings::Current() {
  const QualityState& state = State();
  return state.presets[static_cast<size_t>(state.level)];
}

int QualitySettings::FindPreset(std::string_view name) {
  const std::vector<QualityPreset>& presets = State().presets;
  const auto same = [](std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal reads as many characters from b as a has. The
    // casts are needed because tolower is undefined for negative char values.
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
    Log::Error("no quality preset " + Log::Quoted(name) + " (there are " + PresetNames() + ")");
    return false;
  }
  return SetQualityLevel(index);
}

void QualitySettings::Load(const Store& store) {
  const std::string stored = store.GetString(kStoreKey);
  if (stored.empty()) return;
  const int index = FindPreset(stored);
  if (index < 0) {
    Log::Warning("the stored quality preset " + Log::Quoted(stored) + " is not one of " +
                 PresetNames() + "; keeping " + Current().name);
    return;
  }
  // The result is ignored on purpose: under a hold the stored choice simply doesn't apply.
  SetQualityLevel(index);
}

void QualitySettings::Save(Store& store) {
  // Stores the name and not the index, so the choice survives presets being added or reordered.
  store.SetString(kStoreKey, Current().name);
}

float QualitySettings::RenderScale() {
  return State().renderScale;
}

void QualitySettings::SetRenderScale(float scale) {
  // clamp would let NaN through, so non-finite values leave the scale as it was.
  if (!std::isfinite(scale)) return;
  State().renderScale = std::clamp(scale, kMinRenderScale, kMaxRenderScale);
}

float QualitySettings::PresetRenderScale() {
  return std::clamp(Current().renderScaleCap, kMinRenderScale, kMaxRenderScale);
}

float QualitySettings::CappedRenderScale() {
  // The preset only lowers the player's scale: 0.9 under a cap of 0.75 gives 0.75, under a cap of
  // 1 it stays 0.9.
  return std::min(State().renderScale, PresetRenderScale());
}

float QualitySettings::EffectiveRenderScale() {
  return CappedRenderScale() * Screen::ResolutionShare();
}

// Picks the largest given count that doesn't exceed the one asked for, or 1 if none fits: asking 8
// of {1, 2, 4} gives 4.
int QualitySettings::SamplesFor(int asked, const std::vector<int>& given) {
  int samples = 1;
  for (const int count : given) {
    if (count <= asked) samples = std::max(samples, count);
  }
  return samples;
}

int QualitySettings::ParticleLimit(int maxParticles) {
  const float budget = std::clamp(Current().particleBudget, 0.0f, 1.0f);
  // Must come before the floor of 1 below, or a system that allows no particles would get one.
  if (maxParticles <= 0) return 0;
  // Never none: an effect that shows at all still shows on the cheapest preset.
  return std::max(1, static_cast<int>(std::ceil(static_cast<float>(maxParticles) * budget)));
}

int QualitySettings::VSyncCount() {
  return State().vSyncCount;
}

void QualitySettings::SetVSyncCount(int count) {
  State().vSyncCount = std::clamp(count, 0, 4);
}

void QualitySettings::Reset() {
  // Brings back the engine's own list and also lifts a hold.
  State() = QualityState();
}

}  // namespace engine

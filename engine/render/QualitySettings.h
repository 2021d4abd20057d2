#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Store;
template <typename T>
class TypeBuilder;

enum class ShadowQuality { Disable, Blob };

// How much of the sky a frame draws: the horizon colour as the clear only, the gradient, or
// the gradient with the fog's haze at the horizon.
enum class SkyDetail { Flat, Gradient, Haze };

struct QualityPreset {
  std::string name;
  int msaa = 1;  // samples per pixel of the 3D scene: 1, 2, 4 or 8
  ShadowQuality shadows = ShadowQuality::Blob;
  float renderScaleCap = 1.0f;  // the most of the screen's resolution the 3D scene gets
  float particleBudget = 1.0f;  // share of each effect's own particle limit that may be alive
  bool fog = true;              // scenes' fog is drawn; off, the air is clear
  SkyDetail sky = SkyDetail::Haze;

  static void Describe(TypeBuilder<QualityPreset>& type);
};

// The project's presets, in one configuration asset: the index is what device code chooses.
class QualityPresetList : public Object {
 public:
  std::vector<QualityPreset> presets;
  int defaultLevel = 0;

  static constexpr std::string_view kPath = "Settings/QualityPresets";
  static void Describe(TypeBuilder<QualityPresetList>& type);
};

// How much the renderer spends: a list of named presets chosen by index, the scale of the 3D
// scene against the screen, and v-sync.
class QualitySettings {
 public:
  static constexpr float kMinRenderScale = 0.5f;
  static constexpr float kMaxRenderScale = 1.0f;
  // Medium: on a software renderer 4x multisampling alone costs most of a frame.
  static constexpr int kDefaultLevel = 2;
  // The store key that keeps a chosen preset by name ("Low", "Medium", "High"… in the
  // engine's own list), applied at start. The game writes none: its device tier chooses again
  // at every start. Absent, the default level holds.
  static constexpr std::string_view kStoreKey = "QualityPreset";

  static const std::vector<QualityPreset>& Presets();
  // Replaces the list (a game's own); an empty list is refused. The level is kept in range.
  static bool SetPresets(std::vector<QualityPreset> presets);
  // The project's list from its asset (QualityPresetList::kPath) and its default level; false,
  // with the loader's error, and the engine's own list kept when it cannot be used.
  static bool LoadPresets();
  static int GetQualityLevel();
  // False (and nothing changes) outside the list, or while the level is held.
  static bool SetQualityLevel(int index);
  // A preset asked for on the command line holds for the run: code that chooses one for the
  // device is told (one line) and the level stays.
  static void HoldLevel(bool held);
  static const QualityPreset& Current();
  // The index of the preset of this name, compared without case; -1 when none has it.
  static int FindPreset(std::string_view name);
  // False (with an error line naming the presets) and nothing changes for an unknown name.
  static bool SetQualityByName(std::string_view name);
  // Applies the stored choice; a stored name that no preset has is a warning, and the level
  // stays as it was.
  static void Load(const Store& store);
  static void Save(Store& store);

  // The wanted share of the screen's resolution for the 3D scene, clamped to 0.5-1.
  static float RenderScale();
  static void SetRenderScale(float scale);
  // The most of the screen's resolution the preset draws 3D at, clamped to 0.5-1.
  static float PresetRenderScale();
  // The share of the screen's resolution the 3D scene is drawn at: the wanted scale under the
  // preset's cap. What a controller of the scale should step from, since wanting more than the
  // cap changes nothing a player sees.
  static float CappedRenderScale();
  // What the scene really gets: the wanted scale under the preset's cap, times the share of the
  // window's pixels the screen's resolution has (below 1 only when a phone's lowered
  // resolution is shown in a larger desktop window).
  static float EffectiveRenderScale();
  // The samples per pixel a scene target gets when the preset asks for `asked` and the driver
  // can give the counts in `given` (what it really allocates, not what it accepts): the most it
  // gives without going over the ask, else 1. A driver that turns 2 into 4 would otherwise
  // charge a middling preset the fill rate of the top one.
  static int SamplesFor(int asked, const std::vector<int>& given);
  // The most particles an effect with this limit may have alive under the current preset.
  static int ParticleLimit(int maxParticles);

  // 0: present at once; 1: wait for each vertical blank; 2: every second one.
  static int VSyncCount();
  static void SetVSyncCount(int count);

  static void Reset();
};

}  // namespace engine

/*
 * Fills one registry with the types the game's documents can name. Engine types go in first, then
 * enumerations, records, assets and components, the later part mostly through functions that each
 * cover one area of the game. The order carries meaning, because a type is checked against what
 * its fields hold. State lives only in the registry passed in.
 */
#include "game/core/GameTypes.h"

#include <string>
#include <utility>

#include "engine/serial/Registry.h"
#include "engine/setup/EngineTypes.h"
#include "game/activities/ActivityManager.h"
#include "game/activities/ActivityTypes.h"
#include "game/activities/LevelDatabase.h"
#include "game/activities/LevelSelectionConfig.h"
#include "game/activities/ProgressTypes.h"
#include "game/activities/StagePreview.h"
#include "game/activities/StageTypes.h"
#include "game/audio/GameAudioTypes.h"
#include "game/camera/CameraTypes.h"
#include "game/core/ABTestDisable.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/GameManager.h"
#include "game/core/SplashScreenLoading.h"
#include "game/core/Wallet.h"
#include "game/device/DeviceTypes.h"
#include "game/services/ServicesTypes.h"
#include "game/skaters/GameplayConfig.h"
#include "game/skaters/SkaterTypes.h"
#include "game/skaters/SlingshotTypes.h"
#include "game/skaters/TricksConfig.h"
#include "game/skaters/UpgradeConfig.h"
#include "game/ui/BetweenLevelsTypes.h"
#include "game/ui/UITypes.h"
#include "game/ui/collections/SkinsConfig.h"
#include "game/ui/nav/NavTypes.h"
#include "game/util/EnumMembers.h"
#include "game/util/GameLoader.h"
#include "game/util/SceneHelperTypes.h"

namespace {

// Documents write members by the same names the stored keys use.
template <QuillLibrary::ListedEnum E>
void RegisterListedEnum(engine::Registry& registry, std::string name) {
  // The table is a compile-time constant, which lets its size set the length of the index sequence
  // below.
  constexpr auto& members = QuillLibrary::EnumMembers<E>::kMembers;
  [&]<size_t... I>(std::index_sequence<I...>) {
    // Moving the name is sound because this runs a single time and nothing reads the name
    // afterwards.
    registry.RegisterEnum<E>(std::move(name),
                             {std::pair<const char*, E>(members[I].first, members[I].second)...});
  }
  (std::make_index_sequence<members.size()>{});
}

}  // namespace

void RegisterGameTypes(engine::Registry& registry) {
  // Game fields hold the engine's types (fog modes, shapes, curves, widgets, clips, bodies), and
  // a program without a window (a content tool) has not registered them yet. Registering is
  // idempotent, so a windowed game that already did loses nothing.
  engine::RegisterEngineTypes(registry);
  // Enumerations and records first: the types whose fields hold them check they are known.
  RegisterListedEnum<TricksConfig::AnimType>(registry, "TricksConfig.AnimType");
  // A new listed enumeration needs its own EnumMembers table before it can be registered this way.
  RegisterListedEnum<UpgradeConfig::UpgradeType>(registry, "UpgradeConfig.UpgradeType");
  RegisterListedEnum<LevelDatabase::LevelType>(registry, "LevelDatabase.LevelType");

  registry.RegisterRecord<TricksConfig::TrickData>("TricksConfig.TrickData");
  registry.RegisterRecord<UpgradeConfig::UpgradeCost>("UpgradeConfig.UpgradeCost");
  registry.RegisterRecord<SkinsConfig::DynamicPlayer>("SkinsConfig.DynamicPlayer");
  registry.RegisterRecord<SkinsConfig::SkinData>("SkinsConfig.SkinData");
  registry.RegisterRecord<SkinsConfig::Person>("SkinsConfig.Person");
  registry.RegisterRecord<LevelDatabase::DynamicStage>("LevelDatabase.DynamicStage");
  // GameManager holds a vector of these, so the record has to be known before that component is
  // registered below.
  registry.RegisterRecord<GameManager::ActivityLevelDatabase>("GameManager.ActivityLevelDatabase");

  registry.RegisterAsset<GameplayConfig>("GameplayConfig");
  registry.RegisterAsset<TricksConfig>("TricksConfig");
  registry.RegisterAsset<UpgradeConfig>("UpgradeConfig");
  registry.RegisterAsset<SkinsConfig>("SkinsConfig");
  registry.RegisterAsset<LevelDatabase>("LevelDatabase");
  registry.RegisterAsset<LevelSelectionConfig>("LevelSelectionConfig");

  registry.RegisterComponent<GameManager>("GameManager");
  registry.RegisterComponent<ConfigLibrary>("ConfigLibrary");
  registry.RegisterComponent<ActivityManager>("ActivityManager");
  registry.RegisterComponent<Wallet>("Wallet");
  registry.RegisterComponent<ABTestDisable>("ABTestDisable");
  // The registered name is a string kept apart from the C++ name: this one leaves out the
  // QuillLibrary namespace, and renaming the class would not change it.
  registry.RegisterComponent<QuillLibrary::GameLoader>("GameLoader");
  // The area functions share this registry and run after the enumerations, records and assets
  // above, so their types can have fields that hold those. A record added for use by one of them
  // belongs above this point or inside that function, ahead of its user.
  RegisterStageTypes(registry);
  RegisterCameraTypes(registry);
  RegisterGameAudioTypes(registry);
  QuillLibrary::RegisterSceneHelperTypes(registry);
  RegisterStagePreviewTypes(registry);
  registry.RegisterComponent<SplashScreenLoading>("SplashScreenLoading");
  RegisterServicesTypes(registry);
  RegisterProgressTypes(registry);
  RegisterSlingshotTypes(registry);
  RegisterUITypes(registry);
  UINavSystem::RegisterNavTypes(registry);
  RegisterBetweenLevelsTypes(registry);
  RegisterSkaterTypes(registry);
  RegisterActivityTypes(registry);
  RegisterDeviceTypes(registry);
}

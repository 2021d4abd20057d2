/*
 * Starts the game scene in two steps. Creation makes a new event bus and then initialises the
 * services one after another; a missing required reference throws and leaves created false, in
 * which case the first frame only logs an error. Otherwise that frame applies the skin and trick
 * configuration, picks an activity from the number of levels completed, and publishes the events
 * that lead to the home screen or into the tutorial.
 */
#include "game/core/GameManager.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/serial/Resources.h"
#include "engine/serial/TypeBuilder.h"
#include "game/activities/Activity.h"
#include "game/activities/ActivityManager.h"
#include "game/activities/LevelDatabase.h"
#include "game/activities/LevelSelectionConfig.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsManager.h"
#include "game/core/Wallet.h"
#include "game/services/StartupServices.h"
#include "game/skaters/SlingshotInput.h"
#include "game/skaters/TricksConfig.h"
#include "game/ui/UIControllerManager.h"
#include "game/ui/collections/Leaderboard.h"
#include "game/ui/collections/SkinsConfig.h"

using GameSystem::PrefsManager;

namespace {

constexpr std::string_view kWho = "GameManager";

template <typename T>
T& Required(const engine::Ref<T>& reference, const char* field) {
  if (!reference) throw std::runtime_error(std::string(kWho) + ": " + field + " is not set");
  return *reference;
}

// Names an asset for an error message by its resource path, or by its own name when the path is
// empty.
std::string Shown(const engine::Object* asset) {
  if (asset == nullptr) return "(empty)";
  const std::string path = engine::Resources::PathOf(asset);
  return "\"" + (path.empty() ? asset->Name() : path) + "\"";
}

}  // namespace

GameManager::PlayerConfig GameManager::playerConfig;

void GameManager::ActivityLevelDatabase::Describe(
    engine::TypeBuilder<ActivityLevelDatabase>& type) {
  type.Field("activity", &ActivityLevelDatabase::activity);
  type.Field("levelDatabase", &ActivityLevelDatabase::levelDatabase);
}

void GameManager::Describe(engine::TypeBuilder<GameManager>& type) {
  type.Field("configLibrary", &GameManager::configLibrary);
  type.Field("slingshotInput", &GameManager::slingshotInput);
  type.Field("uiControllerManager", &GameManager::uiControllerManager);
  type.Field("activityManager", &GameManager::activityManager);
  type.Field("wallet", &GameManager::wallet);
  type.Field("leaderboard", &GameManager::leaderboard);
  type.Field("activityLevelDatabase", &GameManager::activityLevelDatabase);
}

void GameManager::OnCreate() {
  // Cleared first and set only at the end, so an exception anywhere between leaves it false.
  created = false;
  // GameEvents::Receive throws while there is no bus, so the bus has to exist before a service's
  // Init can subscribe.
  GameEvents::Init();
  if (PrefsManager::PlayerName().empty()) PrefsManager::SetPlayerName(kDefaultPlayerName);
  Required(configLibrary, "configLibrary").Init();
  Required(slingshotInput, "slingshotInput").Init();
  Required(uiControllerManager, "uiControllerManager").Init();
  Required(activityManager, "activityManager").Init();
  Required(wallet, "wallet").Init();
  // Optional, unlike the references above: when the search finds none either, start-up goes on
  // without a leaderboard.
  if (!leaderboard) leaderboard = gameObject()->scene()->FindObjectOfType<Leaderboard>(true);
  if (leaderboard) leaderboard->Init();
  playerConfig = PlayerConfig{};
  created = true;
}

void GameManager::OnFirstFrame() {
  if (!created) {
    engine::Log::Error("the level is not set up because start-up failed earlier", this);
    return;
  }
  StartupServices::RunRemoteSwitchStep();
  slingshotInput->SetDragEnabled(false);
  ConfigLibrary::RequireConfig<SkinsConfig>(kWho).ConfigureSkins();
  const TricksConfig& tricks = ConfigLibrary::RequireConfig<TricksConfig>(kWho);
  tricks.ConfigureTricks();
  tricks.AllTricksAvailable();
  StartupServices::ShowBanner();

  const int n = PrefsManager::LevelsCompleted();
  // Publish returns only after the current receivers have been called, so this event is delivered
  // before any start event below.
  GameEvents::Publish(GameEvents::ActivityPrepare{GetActivityFromSelectionConfig(n)});
  // With no level completed, the tutorial is set up and the activity is told to start without a
  // stop at the home screen.
  if (n != 0) {
    GameEvents::Publish(GameEvents::ShowHome{});
  } else {
    GameEvents::Publish(GameEvents::OBSetup{});
    GameEvents::Publish(GameEvents::ActivityStart{});
  }
  GameEvents::Publish(GameEvents::EndLevelText{n});
}

::Activity* GameManager::GetActivityFromSelectionConfig(int index) const {
  const LevelSelectionConfig& config = ConfigLibrary::RequireConfig<LevelSelectionConfig>(kWho);
  // Widened to 64 bits before the 1 is added, so the largest int does not overflow.
  const int64_t period = static_cast<int64_t>(config.MAXIndex()) + 1;
  if (period <= 0) {
    throw std::runtime_error("LevelSelectionConfig " + Shown(&config) +
                             ": maxIndex must be 0 or more, not " +
                             std::to_string(config.MAXIndex()));
  }
  // Wrapped into [0, period) the way a floored remainder does, negative counts included.
  int64_t sel = ((index % period) + period) % period;
  // Count 0 gets entry 0, while a positive count that wraps to 0 gets minIndex instead. With
  // minIndex 2 and maxIndex 9 the period is 10: count 9 picks entry 9, and count 10 wraps to 0 and
  // picks entry 2.
  if (sel == 0 && index > 0) sel = config.MINIndex();
  const auto& list = config.LevelSelectionList();
  // maxIndex and minIndex are set apart from the list's length, so the chosen entry is checked
  // before the list is read.
  if (sel < 0 || sel >= static_cast<int64_t>(list.size())) {
    throw std::out_of_range("LevelSelectionConfig " + Shown(&config) + ": level " +
                            std::to_string(index) + " selects entry " + std::to_string(sel) +
                            ", but the list has " + std::to_string(list.size()) + " entries");
  }
  const ::LevelDatabase* database = list[static_cast<size_t>(sel)].Get();
  for (const ActivityLevelDatabase& pair : activityLevelDatabase) {
    // Null is ruled out first, or an empty list entry would match a pair whose database is not
    // set. The first matching pair wins.
    if (database != nullptr && pair.LevelDatabase() == database) return pair.Activity();
  }
  throw std::runtime_error(
      std::string(kWho) + ": no activityLevelDatabase entry plays level database " +
      Shown(database) + " (entry " + std::to_string(sel) +
      " of the level selection, chosen for level " + std::to_string(index) + ")");
}

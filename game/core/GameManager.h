#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

class Activity;
class ActivityManager;
class ConfigLibrary;
class LevelDatabase;
class Leaderboard;
class SlingshotInput;
class UIControllerManager;
class Wallet;

// The root of the game scene. Its creation brings up every scene service in a fixed order on a
// fresh bus; its first frame chooses the level from the number completed and sets the game in
// motion through the bus. The scene loads again after every level, so this runs once a level.
class GameManager : public engine::Component {
 public:
  static constexpr std::string_view kDefaultPlayerName = "Player";

  // Which activity plays the levels of a database.
  struct ActivityLevelDatabase {
    engine::Ref<::Activity> activity;
    engine::Ref<::LevelDatabase> levelDatabase;

    ::Activity* Activity() const { return activity.Get(); }
    ::LevelDatabase* LevelDatabase() const { return levelDatabase.Get(); }

    static void Describe(engine::TypeBuilder<ActivityLevelDatabase>& type);
  };

  // The remote switch between the two throw-move control schemes.
  struct PlayerConfig {
    // True: drag and release; false: the button.
    bool slingshotInput = false;
  };

  // Shared by the whole program; every new game scene resets it to the default until the
  // remote value arrives.
  static PlayerConfig playerConfig;

  engine::Ref<::ConfigLibrary> configLibrary;
  engine::Ref<::SlingshotInput> slingshotInput;
  engine::Ref<::UIControllerManager> uiControllerManager;
  engine::Ref<::ActivityManager> activityManager;
  engine::Ref<::Wallet> wallet;
  // The table lives inside the user interface's template, out of the scene document's reach:
  // when this is not set, the scene's own leaderboard is found once at creation.
  engine::Ref<::Leaderboard> leaderboard;
  std::vector<ActivityLevelDatabase> activityLevelDatabase;

  void OnCreate() override;
  void OnFirstFrame() override;

  static void Describe(engine::TypeBuilder<GameManager>& type);

 private:
  // The activity that plays the level with this number of levels completed.
  ::Activity* GetActivityFromSelectionConfig(int index) const;

  // The first frame only goes on from a creation step that ran to its end.
  bool created = false;
};

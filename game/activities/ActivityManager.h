#pragma once

#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/activities/Activity.h"
#include "game/core/GameEvents.h"
#include "game/core/ILifeCycle.h"
#include "game/core/Singleton.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// Owns the activities below it: switches them all off at start-up, prepares the one asked for,
// and follows which one is current.
class ActivityManager : public Singleton<ActivityManager>, public ILifeCycle {
 public:
  static constexpr std::string_view kCannotPrepare =
      "Activity cannot be prepared. Either CurrentActivity is not null or cannot prepare Activity "
      "while CurrentActivity is not null.";
  static constexpr std::string_view kUnregisteredActivity =
      "UnregisteredActivity Error: This happens when an unregistered activity was scheduled to "
      "prepare. Make sure ActivityManager.GetAllActivities() is executed before preparing any "
      "Activity.\n";

  // Designer-set: allow preparing while another activity is current.
  bool canPrepareWhileActive = false;

  // Registers the manager, collects and initialises the activities, then subscribes.
  void Init() override;
  void Discard() override {}

  const std::vector<engine::Ref<Activity>>& Activities() const { return activities; }
  // The most recently prepared activity; none before the first preparation and after
  // completion.
  static Activity* CurrentActivity() { return currentActivity.Get(); }

  void GetAllActivities();
  void InitializeActivities();
  void SubscribeGameEvents();
  bool CanPrepareActivity() const;

  // The first activity whose type is exactly T and, unless includeDisabled, whose own object
  // is switched on.
  template <typename T>
  static T* GetActivityOfType(bool includeDisabled) {
    ActivityManager* manager = Instance();
    if (manager == nullptr) return nullptr;
    for (const engine::Ref<Activity>& each : manager->activities) {
      Activity* activity = each.Get();
      if (activity == nullptr || typeid(*activity) != typeid(T)) continue;
      if (!includeDisabled && !activity->gameObject()->ActiveSelf()) continue;
      return static_cast<T*>(activity);
    }
    return nullptr;
  }

  static void Describe(engine::TypeBuilder<ActivityManager>& type);

 protected:
  void DestroySingleton() override;

 private:
  void OnActivityPrepare(const GameEvents::ActivityPrepare& record);

  std::vector<engine::Ref<Activity>> activities;
  bool isActivitiesInitialized = false;
  inline static engine::Ref<Activity> currentActivity;
};

/*
 * Collects the child activities, initialises them and switches them off, then answers
 * ActivityPrepare records by preparing the matching one. The current activity is not set by that
 * request but by the ActivityPrepareComplete record that follows, and ActivityComplete clears it.
 * It is static, so it can be read without an instance.
 */
#include "game/activities/ActivityManager.h"

#include "engine/core/Log.h"
#include "engine/serial/TypeBuilder.h"

void ActivityManager::Describe(engine::TypeBuilder<ActivityManager>& type) {
  type.Field("canPrepareWhileActive", &ActivityManager::canPrepareWhileActive);
}

void ActivityManager::Init() {
  InitializeSingleton(this, false);
  GetAllActivities();
  // Works on the list GetAllActivities has just filled, so the order matters.
  InitializeActivities();
  SubscribeGameEvents();
}

void ActivityManager::GetAllActivities() {
  activities.clear();
  for (Activity* activity : gameObject()->GetComponentsInChildren<Activity>(true))
    activities.emplace_back(activity);
  currentActivity.Reset();
}

// Runs its loop once per manager; activities collected by a later GetAllActivities call are not
// initialised here.
void ActivityManager::InitializeActivities() {
  if (isActivitiesInitialized) return;
  isActivitiesInitialized = true;
  for (const engine::Ref<Activity>& each : activities) {
    if (Activity* activity = each.Get()) {
      activity->Init();
      activity->gameObject()->SetActive(false);
    }
  }
}

void ActivityManager::SubscribeGameEvents() {
  // Unbound: they end with the next bus. A manager destroyed before then hears nothing more.
  const engine::Ref<ActivityManager> self(this);
  GameEvents::Receive<GameEvents::ActivityPrepare>().Subscribe(
      [self](const GameEvents::ActivityPrepare& record) {
        if (self) self->OnActivityPrepare(record);
      });
  GameEvents::Receive<GameEvents::ActivityPrepareComplete>().Subscribe(
      [self](const GameEvents::ActivityPrepareComplete& record) {
        if (self) currentActivity = record.Activity;
      });
  GameEvents::Receive<GameEvents::ActivityComplete>().Subscribe(
      [self](const GameEvents::ActivityComplete&) {
        if (self) currentActivity.Reset();
      });
}

bool ActivityManager::CanPrepareActivity() const {
  return canPrepareWhileActive || !currentActivity;
}

void ActivityManager::OnActivityPrepare(const GameEvents::ActivityPrepare& record) {
  if (!CanPrepareActivity()) {
    engine::Log::Error(kCannotPrepare, this);
    return;
  }
  for (const engine::Ref<Activity>& each : activities) {
    // The first test skips entries whose activity is gone, so a record naming no activity cannot
    // match one of them.
    if (each && each == record.Activity) {
      each->Prepare();
      return;
    }
  }
  // Reached only when no entry matched; nothing has been prepared.
  engine::Log::Error(kUnregisteredActivity, this);
}

void ActivityManager::DestroySingleton() {
  Singleton<ActivityManager>::DestroySingleton();
  activities.clear();
}

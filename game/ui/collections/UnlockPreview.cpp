/*
 * Loads the scene named by sceneName, waits there for delay seconds, publishes at most one event
 * and destroys itself. OnFirstFrame starts the load and OnUpdate does the rest, with requested_
 * and waited_ carrying the progress between frames.
 */
#include "game/ui/collections/UnlockPreview.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/serial/TypeBuilder.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/GameEvents.h"
#include "game/ui/collections/SkinsConfig.h"

void UnlockPreview::Describe(engine::TypeBuilder<UnlockPreview>& type) {
  type.Field("sceneName", &UnlockPreview::sceneName);
  type.Field("delay", &UnlockPreview::delay);
  type.Field("skin", &UnlockPreview::skin);
  type.Field("menu", &UnlockPreview::menu);
  type.Field("skinsAvailable", &UnlockPreview::skinsAvailable);
}

void UnlockPreview::OnFirstFrame() {
  // It outlives its own scene so that it can speak on the loaded scene's fresh bus.
  engine::DontDestroyOnLoad(gameObject());
  engine::SceneManager::LoadScene(sceneName);
  requested_ = true;
}

void UnlockPreview::OnUpdate() {
  const engine::Scene* active = engine::SceneManager::GetActiveScene();
  // Time counts only once the requested scene is active, so a slow load does not eat into the
  // delay.
  if (!requested_ || active == nullptr || active->Name() != sceneName) return;
  waited_ += engine::Time::DeltaTime();
  if (waited_ < delay) return;
  if (skinsAvailable) {
    // Comes before the event, so that a menu opened by it already finds the skins available.
    if (auto* skins = ConfigLibrary::GetConfigByType<SkinsConfig>()) skins->AllSkinsAvailable();
  }
  if (menu == "Skins") {
    GameEvents::Publish(GameEvents::ShowSkinsMenu{});
  } else if (menu == "Tricks") {
    GameEvents::Publish(GameEvents::ShowTricksMenu{});
  } else if (menu.empty()) {
    // The skin flag matters only here; a named menu ignores it.
    GameEvents::Publish(GameEvents::NewUnlock{skin});
  } else {
    engine::Log::Error("UnlockPreview: menu \"" + menu + "\" is none of Skins, Tricks or empty",
                       this);
  }
  // Also reached after an unknown menu name, so the error is logged once, not every frame.
  engine::Destroy(gameObject());
}

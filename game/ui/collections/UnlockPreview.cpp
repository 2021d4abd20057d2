/*
 * Carries one object from its own scene into the scene it loads, waits there, publishes a single
 * unlock record and removes itself.
 */
#include "game/ui/collections/UnlockPreview.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/serial/TypeBuilder.h"
#include "game/core/GameEvents.h"

void UnlockPreview::Describe(engine::TypeBuilder<UnlockPreview>& type) {
  type.Field("sceneName", &UnlockPreview::sceneName);
  type.Field("delay", &UnlockPreview::delay);
  type.Field("skin", &UnlockPreview::skin);
}

void UnlockPreview::OnFirstFrame() {
  // It outlives its own scene so that it can speak on the loaded scene's fresh bus.
  engine::DontDestroyOnLoad(gameObject());
  engine::SceneManager::LoadScene(sceneName);
  requested_ = true;
}

void UnlockPreview::OnUpdate() {
  const engine::Scene* active = engine::SceneManager::GetActiveScene();
  // Frames before the requested scene becomes active are not counted, so loading time never
  // shortens the delay. With a delay of 1.0 and frames of 0.25 seconds, the fourth counted frame
  // publishes.
  if (!requested_ || active == nullptr || active->Name() != sceneName) return;
  waited_ += engine::Time::DeltaTime();
  if (waited_ < delay) return;
  GameEvents::Publish(GameEvents::NewUnlock{skin});
  engine::Destroy(gameObject());
}

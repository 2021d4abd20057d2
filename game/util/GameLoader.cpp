/*
 * Starts an asynchronous scene load on the first frame, holds back its activation for waitTime,
 * then releases it and runs the onLoaded callbacks.
 */
#include "game/util/GameLoader.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/serial/TypeBuilder.h"

namespace QuillLibrary {

void GameLoader::Describe(engine::TypeBuilder<GameLoader>& type) {
  type.Field("sceneName", &GameLoader::sceneName);
  type.Field("waitTime", &GameLoader::waitTime);
}

void GameLoader::OnFirstFrame() {
  StartRoutine(LoadScene());
}

engine::Routine GameLoader::LoadScene() {
  const std::shared_ptr<engine::AsyncOperation> operation =
      engine::SceneManager::LoadSceneAsync(sceneName);
  if (!operation) co_return;
  // Set before the wait, so that a load finishing early cannot switch scenes ahead of time.
  operation->SetAllowSceneActivation(false);
  co_await engine::WaitSeconds(waitTime);
  if (operation->Failed()) {
    // The engine has said why; the boot scene stays so the player is not left with nothing.
    engine::Log::Error("GameLoader: scene \"" + sceneName + "\" could not be loaded", this);
    co_return;
  }
  operation->SetAllowSceneActivation(true);
  // Called straight after the release, without waiting for the operation to finish; empty
  // callbacks are skipped.
  for (const auto& callback : onLoaded) {
    if (callback) callback();
  }
}

}  // namespace QuillLibrary

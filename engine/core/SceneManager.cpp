/*
 * Forwards scene calls to the current engine, so callers need no Engine of their own. Without one,
 * the load calls log an error and do nothing more.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The text in what completes the sentence "cannot ...", so callers pass a verb phrase.
Engine* Running(const std::string& what) {
  Engine* engine = Engine::Current();
  if (engine == nullptr) Log::Error("cannot " + what + ": there is no running engine");
  return engine;
}

}  // namespace

void SceneManager::LoadScene(const std::string& name) {
  if (Engine* engine = Running("load scene " + Log::Quoted(name))) engine->LoadScene(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  Engine* engine = Running("load scene " + Log::Quoted(name));
  return engine != nullptr ? engine->LoadSceneAsync(name) : nullptr;
}

Scene* SceneManager::GetActiveScene() {
  // Asks the engine directly instead of through Running, so a query without an engine logs
  // nothing.
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->ActiveScene() : nullptr;
}

}  // namespace engine

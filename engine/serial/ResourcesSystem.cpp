/*
 * Hooks resource loading into the engine, running Resources::Update on each advance and supplying
 * a scene source only where none is set yet.
 */
#include "engine/serial/ResourcesSystem.h"

#include <memory>

#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Resources.h"

namespace engine {

void ResourcesSystem::Install(Engine& engine) {
  engine.AddSystem(std::make_unique<ResourcesSystem>(), SystemOrder::kTimers);
  if (engine.GetSceneSource() == nullptr) {
    engine.SetSceneSource(std::make_unique<JsonSceneSource>());
  }
}

void ResourcesSystem::OnAdvance() {
  Resources::Update();
}

}  // namespace engine

#pragma once

#include "engine/core/Engine.h"

namespace engine {

// Gives asynchronous resource loads their turn on the main loop, with timers (phase 5), so
// that assets are made and completion callbacks run where game code may touch the scene.
class ResourcesSystem : public EngineSystem {
 public:
  // Adds the system, and the JSON scene source unless the engine has a source already.
  static void Install(Engine& engine);

  void OnAdvance() override;
};

}  // namespace engine

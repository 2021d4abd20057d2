#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/sandbox/SandboxTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/setup/StandardSystems.h"

namespace axel::sandbox {

// Loads one of the showcase scenes from the real content headless and runs its first frames;
// call it under ASSERT_NO_FATAL_FAILURE.
inline void LoadShowcase(engine::Engine& engine, const char* scene, int warmFrames) {
  engine::Resources::UnloadAll();
  engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
  RegisterSandboxTypes(engine::Registry::Default());
  engine::AddStandardSystems(engine, {.headless = true});
  engine.SetSceneSource(std::make_unique<engine::JsonSceneSource>());
  engine.LoadScene(scene);
  engine.RunFrames(warmFrames);
  ASSERT_EQ(engine.ActiveScene()->Name(), scene);
}

}  // namespace axel::sandbox

#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/sandbox/SandboxTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/setup/StandardSystems.h"

namespace axel::sandbox {

// One of the showcase scenes from the real content in a real window, as a player sees it.
// The quality preset is the default one on the way in and out, so a test that changes it
// cannot leave it changed for the next.
class ShowcaseWindowTest : public ::testing::Test {
 protected:
  explicit ShowcaseWindowTest(uint64_t seed)
      : engine{{.fixedFrameTime = 1.0f / 60.0f, .seed = seed}} {}

  void Open(const char* scene, int warmFrames) {
    engine::QualitySettings::Reset();
    engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
    RegisterSandboxTypes(engine::Registry::Default());
    engine::AddStandardSystems(engine, {.headless = false});
    render = engine.GetSystem<engine::RenderSystem>();
    ASSERT_NE(render, nullptr);
    ASSERT_TRUE(render->Draws()) << "no window: is there a display?";
    engine.SetSceneSource(std::make_unique<engine::JsonSceneSource>());
    engine.LoadScene(scene);
    engine.RunFrames(warmFrames);
    ASSERT_EQ(engine.ActiveScene()->Name(), scene);
  }
  void TearDown() override { engine::QualitySettings::Reset(); }

  engine::Image Capture() {
    render->CaptureNextFrame();
    engine.RunFrames(1);
    EXPECT_TRUE(render->HasCapture());
    return render->LastCapture();
  }

  engine::Engine engine;
  engine::RenderSystem* render = nullptr;
};

}  // namespace axel::sandbox

/*
 * Loads the Sandbox scene without a window and steps it with a fixed frame time, checking that
 * animation, camera movement and particles advance although nothing is drawn. Each test gets its
 * own engine, while the screen and the resources are static state, reset before loading and
 * unloaded afterwards.
 */
#include <gtest/gtest.h>

#include "ShowcaseScene.h"
#include "app/sandbox/FigureMotion.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

namespace axel::sandbox {
namespace {

using namespace engine;

class SandboxSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::Reset();
    ASSERT_NO_FATAL_FAILURE(LoadShowcase(engine, "Sandbox", 1));
  }
  void TearDown() override { Resources::UnloadAll(); }
  // The test divides by this same 0.05 to turn seconds into frames, so the two must change
  // together.
  Engine engine{{.fixedFrameTime = 0.05f, .seed = 1}};
};

TEST_F(SandboxSceneTest, RunsHeadlessWithItsMotionAndSparks) {
  EXPECT_FALSE(engine.GetSystem<RenderSystem>()->Draws());
  Camera* camera = Camera::Main();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(RenderSettings::Current().fog);
  ASSERT_TRUE(RenderSettings::Current().skybox);

  const glm::vec3 cameraStart = camera->transform()->position();
  FigureMotion* figure = engine.ActiveScene()->FindObjectOfType<FigureMotion>();
  ASSERT_NE(figure, nullptr);
  Transform* freeLeg = figure->transform()->Find("Hips/Thigh_R");
  ASSERT_NE(freeLeg, nullptr);
  ParticleSystem* spray = figure->GetComponentInChildren<ParticleSystem>();
  ASSERT_NE(spray, nullptr);

  // Half a blend period: from the glide all the way into the spiral.
  engine.RunFrames(static_cast<int>(figure->period * 0.5f / 0.05f));
  // The frame count is cut to a whole number: a period of 8 seconds would give 80 frames. The
  // check leaves a little room below 1.
  EXPECT_GT(figure->Blend(), 0.99f);
  // In the spiral the free leg is raised high behind: its knee end points back, not down.
  const glm::vec3 legDirection = freeLeg->TransformDirection(glm::vec3(0, -1, 0));
  EXPECT_LT(legDirection.z, -0.8f);
  EXPECT_GT(glm::distance(camera->transform()->position(), cameraStart), 0.1f)
      << "the camera orbits";
  EXPECT_GT(spray->ParticleCount(), 0u);
}

}  // namespace
}  // namespace axel::sandbox

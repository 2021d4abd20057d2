/*
 * Renders a small staged scene and reads single pixels back to check how LightingChanger's fog and
 * ambient settings look. The fixture writes the materials and the scene to temporary content,
 * loads them and keeps pointers to the render system and the changer. A test then sets fields on
 * the changer, calls Apply to push them and capture one frame, and projects known world positions
 * into that frame to judge colours. A real window is needed, since headless rendering would leave
 * nothing to capture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Resources.h"
#include "engine/setup/StandardSystems.h"
#include "game/activities/LightingChanger.h"
#include "game/testkit/GameTestKit.h"

namespace {

using engine::AmbientMode;
using engine::FogMode;

// The plain mean of the three channels, with alpha ignored, so white gives 1 and a white surface
// half lost in black fog gives 0.5.
float Brightness(const glm::vec4& c) {
  return (c.r + c.g + c.b) / 3.0f;
}

// White boxes in a black world: an unlit one 20 units ahead on the left and a large one 60
// ahead on the right, against black fog, so a pixel's brightness is what the fog leaves of the
// surface; and a lit white ball, lit by the ambient light alone, above them.
class StageLookRenderTest : public ::testing::Test {
 protected:
  // The order matters: component types are registered and the content written before LoadScene
  // reads them. A failed ASSERT in SetUp makes gtest skip the test body, so tests can use render
  // and changer without null checks.
  void SetUp() override {
    gametest::RegisterTypes();
    engine::AddStandardSystems(engine, {.headless = false});
    render = engine.GetSystem<engine::RenderSystem>();
    ASSERT_NE(render, nullptr);
    ASSERT_TRUE(render->Draws()) << "no window: is there a display?";
    engine.SetSceneSource(std::make_unique<engine::JsonSceneSource>());
    content.WriteResource("Mats/White", R"({"type": "Material", "fields": {"shader": "Unlit"}})");
    // Rim and smoothness are zero so that the ball's colour comes from the ambient light and not
    // from view-dependent highlights.
    content.WriteResource("Mats/Lit", R"({"type": "Material", "fields": {"rimStrength": 0,
        "smoothness": 0}})");
    // Near and Far cover the same angle, as 4 / 20 equals 12 / 60, so only their depth sets them
    // apart. The sun is black both here and in the changer's own settings, so applying those does
    // not light the ball.
    content.WriteScene("Look", R"({"objects": [
      {"name": "Camera", "components": [{"type": "Camera", "fields": {"fieldOfView": 60,
         "farClipPlane": 300, "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Sun", "id": "sun", "rotation": {"euler": [50, 0, 0]},
       "components": [{"type": "Light", "fields": {"color": [0, 0, 0, 1]}}]},
      {"name": "Near", "position": [-4, -4, 20], "components": [{"type": "MeshRenderer",
         "fields": {"primitive": {"shape": "Box", "size": [4, 4, 0.1]}, "materials": ["Mats/White"]}}]},
      {"name": "Far", "position": [12, -12, 60], "components": [{"type": "MeshRenderer",
         "fields": {"primitive": {"shape": "Box", "size": [12, 12, 0.1]}, "materials": ["Mats/White"]}}]},
      {"name": "Ball", "position": [0, 4, 12], "components": [{"type": "MeshRenderer",
         "fields": {"primitive": {"shape": "Sphere", "radius": 2.5}, "materials": ["Mats/Lit"]}}]},
      {"name": "Stage", "components": [{"type": "LightingChanger", "fields": {
         "useLightSettings": true, "directionalLight": "sun", "directionalLightColor": [0, 0, 0, 1],
         "useEnvironmentSettings": true, "ambientMode": "Flat", "ambientLightColor": [0, 0, 0, 1],
         "fogColor": [0, 0, 0, 1]}}]}]})");
    engine.LoadScene("Look");
    // The scene must be active before its objects are looked up, which the name check below
    // confirms.
    engine.RunFrames(2);
    ASSERT_EQ(engine.ActiveScene()->Name(), "Look");
    engine::Time::SetTimeScale(0.0f);
    changer = engine.ActiveScene()->Find("Stage")->GetComponent<LightingChanger>();
  }

  // Edits to the changer's fields reach the picture only through this call. The capture is
  // requested before the frame runs, because that frame is the one recorded. The check is an
  // EXPECT since ASSERT cannot be used in a function that returns a value.
  engine::Image Apply() {
    changer->ApplySettings();
    render->CaptureNextFrame();
    engine.RunFrames(1);
    EXPECT_TRUE(render->HasCapture());
    return render->LastCapture();
  }
  // The middle of where an object is on screen, from its position (camera at the origin
  // looking along +z).
  static glm::vec4 PixelOf(const engine::Image& frame, glm::vec3 at) {
    // Half of the camera's vertical fieldOfView of 60; the two must change together.
    const float tanHalf = std::tan(glm::radians(30.0f));
    const float aspect = static_cast<float>(frame.width) / static_cast<float>(frame.height);
    const float x = at.x / (at.z * tanHalf * aspect);
    const float y = at.y / (at.z * tanHalf);
    // Maps -1..1 to pixels, with y flipped because rows count downwards. Near has y = -4 / (20 *
    // 0.577) = -0.35, which lands about 67% of the way down. There is no bounds check, so the
    // point must be in view.
    return frame.At(static_cast<int>((x * 0.5f + 0.5f) * static_cast<float>(frame.width)),
                    static_cast<int>((0.5f - y * 0.5f) * static_cast<float>(frame.height)));
  }
  float Near(const engine::Image& frame) const { return Brightness(PixelOf(frame, {-4, -4, 20})); }
  float Far(const engine::Image& frame) const { return Brightness(PixelOf(frame, {12, -12, 60})); }

  engine::Engine engine{{.fixedFrameTime = 1.0f / 60.0f, .seed = 3}};
  gametest::TempContent content;
  engine::RenderSystem* render = nullptr;
  LightingChanger* changer = nullptr;
};

TEST_F(StageLookRenderTest, EachFogModeFadesTheFarSurfacesAsItsRuleSays) {
  // The baseline without fog also proves that both sample points hit the white boxes and not the
  // black background.
  changer->useFog = false;
  const engine::Image clear = Apply();
  EXPECT_GT(Near(clear), 0.95f);
  EXPECT_GT(Far(clear), 0.95f);

  changer->useFog = true;
  changer->fogMode = FogMode::Linear;
  changer->fogStartDistance = 10.0f;
  changer->fogEndDistance = 50.0f;
  const engine::Image linear = Apply();
  EXPECT_NEAR(Near(linear), 0.75f, 0.05f);  // (50 - 20) / 40
  EXPECT_LT(Far(linear), 0.03f);            // past the end

  changer->fogMode = FogMode::Exponential;
  // Fog leaves exp(-density * distance): 0.02 * 20 = 0.4 keeps about 0.67 of Near, and 0.02 * 60 =
  // 1.2 keeps about 0.30 of Far.
  changer->fogDensity = 0.02f;
  const engine::Image exponential = Apply();
  EXPECT_NEAR(Near(exponential), std::exp(-0.4f), 0.05f);
  EXPECT_NEAR(Far(exponential), std::exp(-1.2f), 0.05f);

  // The density stays at 0.02 and the exponent is squared: 0.4 becomes 0.16, leaving 0.85, and 1.2
  // becomes 1.44, leaving 0.24. Near gets brighter than before and Far darker, which tells the two
  // modes apart.
  changer->fogMode = FogMode::ExponentialSquared;
  const engine::Image squared = Apply();
  EXPECT_NEAR(Near(squared), std::exp(-0.16f), 0.05f);
  EXPECT_NEAR(Far(squared), std::exp(-1.44f), 0.05f);
}

// On the ball of radius 2.5 around (0, 4, 12), 2.5 * sin 45 = 1.77 up and towards the camera. It
// projects to about 0.98 of the half height, just inside the top edge, so raising the ball would
// push it out of the frame.
const glm::vec3 kUpFacing{0, 4 + 1.77f, 12 - 1.77f};

TEST_F(StageLookRenderTest, TheGradientAmbientLightsTheBallFromSkyToGround) {
  changer->ambientMode = AmbientMode::Trilight;
  changer->ambientSkyColor = {1, 0, 0, 1};
  changer->ambientEquatorColor = {0, 1, 0, 1};
  changer->ambientGroundColor = {0, 0, 1, 1};
  const engine::Image gradient = Apply();
  // Points of the ball whose normals lean 45 degrees up and down towards us, and face us.
  const glm::vec4 top = PixelOf(gradient, kUpFacing);
  const glm::vec4 middle = PixelOf(gradient, {0, 4, 9.5f});
  const glm::vec4 bottom = PixelOf(gradient, {0, 4 - 1.77f, 12 - 1.77f});
  EXPECT_GT(top.r, top.g + 0.2f) << "the sky colour from above";
  EXPECT_GT(middle.g, middle.r + 0.2f) << "the equator colour from the side facing us";
  EXPECT_GT(bottom.b, bottom.g + 0.2f) << "the ground colour from below";

  // The gradient colours stay set on the changer, so a gradient still in force would show red at
  // this point instead of green.
  changer->ambientMode = AmbientMode::Flat;
  changer->ambientLightColor = {0, 1, 0, 1};
  const engine::Image flat = Apply();
  const glm::vec4 flatTop = PixelOf(flat, kUpFacing);
  EXPECT_GT(flatTop.g, flatTop.r + 0.5f) << "one colour from every side";
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "ShowcaseWindow.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace engine {
namespace {

// A plain mean of the three channels without perceptual weights; alpha is ignored.
float Brightness(const glm::vec4& c) {
  return (c.r + c.g + c.b) / 3.0f;
}

// The real Sandbox scene in a real window: what a player would see.
class SandboxRenderTest : public axel::sandbox::ShowcaseWindowTest {
 protected:
  SandboxRenderTest() : ShowcaseWindowTest(3) {}
  void SetUp() override {
    Open("Sandbox", 2);
    // Frames compared with each other must differ only by what a test changed.
    Time::SetTimeScale(0.0f);
  }

  RenderSettings& Settings() { return *engine.ActiveScene()->FindObjectOfType<RenderSettings>(); }
  // The mean brightness difference of two frames over a band of rows (fractions of height).
  static float BandDifference(const Image& a, const Image& b, float top, float bottom) {
    double sum = 0.0;
    int count = 0;
    for (int y = static_cast<int>(top * a.height); y < static_cast<int>(bottom * a.height);
         y += 4) {
      for (int x = 0; x < a.width; x += 4) {
        sum += std::abs(Brightness(a.At(x, y)) - Brightness(b.At(x, y)));
        ++count;
      }
    }
    return count > 0 ? static_cast<float>(sum / count) : 0.0f;
  }
};

TEST_F(SandboxRenderTest, DrawsASceneThatIsNotBlank) {
  const Image frame = Capture();
  ASSERT_EQ(frame.width, Screen::Width());
  ASSERT_EQ(frame.height, Screen::Height());
  // The limits start crossed over, so the first sample sets both of them.
  float lo = 1.0f, hi = 0.0f;
  for (int y = 0; y < frame.height; y += 8) {
    for (int x = 0; x < frame.width; x += 8) {
      lo = std::min(lo, Brightness(frame.At(x, y)));
      hi = std::max(hi, Brightness(frame.At(x, y)));
    }
  }
  EXPECT_GT(hi - lo, 0.4f) << "a frame of one flat colour";
  // The sky darkens upwards from the horizon.
  EXPECT_LT(Brightness(frame.At(frame.width / 2, 2)),
            Brightness(frame.At(frame.width / 2, frame.height / 4)));
  const RenderStats& stats = render->Stats();
  // Batches must hold more than two instances on average: 30 instances in 10 batches pass, 20 do
  // not.
  EXPECT_GT(stats.instances, 2 * stats.batches) << "repeated shapes are drawn instanced";
  EXPECT_LT(stats.drawCalls, 60);
  EXPECT_GT(stats.particles, 0);
}

TEST_F(SandboxRenderTest, FogChangesTheFarGroundAndTheHorizonButNotTheNearIce) {
  const Image fogged = Capture();
  Settings().fog = false;
  const Image clear = Capture();
  Settings().fog = true;
  const float horizonBand = BandDifference(fogged, clear, 0.30f, 0.42f);
  const float nearIce = BandDifference(fogged, clear, 0.9f, 1.0f);
  EXPECT_GT(horizonBand, 0.02f);
  // The bound is relative: if the horizon changes by 0.04, the near ice must change by less than
  // 0.01.
  EXPECT_LT(nearIce, horizonBand * 0.25f);
}

TEST_F(SandboxRenderTest, TheSkyMaterialColoursTheTopOfTheFrame) {
  Material* sky = Settings().skybox.Get();
  ASSERT_NE(sky, nullptr);
  // Kept so that the material can be put back once both frames are captured.
  const glm::vec4 top = sky->GetColor(Material::kSkyTop);
  Settings().ambientMode = AmbientMode::Trilight;  // else the sky also lights the ice
  const Image before = Capture();
  sky->SetColor(Material::kSkyTop, glm::vec4(1.0f, 0.2f, 0.1f, 1.0f));
  const Image after = Capture();
  sky->SetColor(Material::kSkyTop, top);
  const glm::vec4 was = before.At(before.width / 2, 1);
  const glm::vec4 now = after.At(after.width / 2, 1);
  EXPECT_GT(now.r - was.r, 0.15f);
  EXPECT_LT(BandDifference(before, after, 0.75f, 1.0f), 0.02f) << "the ice near the camera";
}

TEST_F(SandboxRenderTest, RenderScaleShrinksTheSceneButNotTheScreen) {
  QualitySettings::SetRenderScale(0.5f);
  const Image frame = Capture();
  EXPECT_EQ(frame.width, Screen::Width());
  // Half sizes are rounded up, so a width of 1281 gives 641 and 1280 gives 640.
  EXPECT_EQ(render->Stats().sceneWidth, (Screen::Width() + 1) / 2);
  EXPECT_EQ(render->Stats().sceneHeight, (Screen::Height() + 1) / 2);
}

TEST_F(SandboxRenderTest, OverlaysDrawAtFullResolutionOverTheScene) {
  int width = 0;
  // The pass draws nothing; it records the width it is handed and counts one draw call of its own.
  render->AddOverlayPass([&](int w, int, RenderStats& stats) {
    width = w;
    ++stats.drawCalls;
  });
  const int before = render->Stats().drawCalls;
  Capture();
  EXPECT_EQ(width, Screen::Width());
  EXPECT_GE(render->Stats().drawCalls, before);
}

TEST_F(SandboxRenderTest, ACameraTextureMadeAnewDrawsIntoTheTargetOfOneThatIsGone) {
  // A second camera drawing into a texture, as a menu's preview does: every level makes its
  // preview's texture anew.
  Camera* camera = engine.ActiveScene()->CreateGameObject("Preview")->AddComponent<Camera>();
  RenderDevice& device = render->Device();
  std::shared_ptr<RenderTexture> texture;
  // The new texture is created before the assignment releases the old one. The shared pointer
  // lives outside the lambda, so the texture is still there for the capture and for reading back
  // later.
  const auto drawInto = [&](int width, int height) {
    texture = std::make_shared<RenderTexture>(width, height);  // the one before it is gone
    camera->targetTexture.Reset(texture.get());
    Capture();
  };
  drawInto(64, 48);
  // Taken after the first texture has been drawn into, so the counts already include its target. A
  // second texture of the same size must then leave them unchanged.
  const GpuResources held = device.Resources();
  drawInto(64, 48);
  EXPECT_EQ(device.Resources().framebuffers, held.framebuffers);
  EXPECT_EQ(device.Resources().textures, held.textures);
  EXPECT_EQ(device.ReadTarget(*texture).width, 64);
  // What is kept for reuse stays small: textures of other sizes, each made and dropped.
  for (int width = 20; width < 25; ++width)
    drawInto(width, 48);
  // Five different widths, 20 to 24, were drawn, yet at most two more framebuffers may remain, so
  // a target kept for each size would fail here.
  EXPECT_LE(device.Resources().framebuffers, held.framebuffers + 2);
  EXPECT_EQ(device.ReadTarget(*texture).width, 24);
}

// A model in a menu is seen close up and still: its picture is multisampled even where the
// preset draws the world without, and what it resolves to is the drawing itself.
TEST_F(SandboxRenderTest, ACameraPictureIsMultisampledWhateverThePreset) {
  ASSERT_TRUE(QualitySettings::SetQualityByName("Lowest"));
  Camera* camera = engine.ActiveScene()->CreateGameObject("Preview")->AddComponent<Camera>();
  Camera* main = Camera::Main();
  ASSERT_NE(main, nullptr);
  camera->transform()->SetPosition(main->transform()->position());
  camera->transform()->SetRotation(main->transform()->rotation());
  const auto texture = std::make_shared<RenderTexture>(96, 160);
  camera->targetTexture.Reset(texture.get());
  Capture();
  const RenderStats& stats = render->Stats();
  EXPECT_EQ(stats.sceneSamples, 1);
  const int picture = QualitySettings::SamplesFor(GlRenderDevice::kPictureSamples, {2, 4, 8});
  EXPECT_GE(stats.pictureSamples, std::min(picture, 2)) << "the driver gives no multisampling";
  const Image drawn = render->Device().ReadTarget(*texture);
  ASSERT_EQ(drawn.width, 96);
  float lo = 1.0f;
  float hi = 0.0f;
  for (int y = 0; y < drawn.height; y += 4) {
    for (int x = 0; x < drawn.width; x += 4) {
      lo = std::min(lo, Brightness(drawn.At(x, y)));
      hi = std::max(hi, Brightness(drawn.At(x, y)));
    }
  }
  EXPECT_GT(hi - lo, 0.3f) << "the picture came through the resolve as one flat colour";
}

TEST_F(SandboxRenderTest, ScreenshotsAreWrittenAsPng) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "axel_sandbox_test.png";
  // Fatal, because file_size throws when the file does not exist.
  ASSERT_TRUE(Capture().WritePng(file.string()));
  EXPECT_GT(std::filesystem::file_size(file), 10000u);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace engine

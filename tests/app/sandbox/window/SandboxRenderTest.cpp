#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/InputState.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Resources.h"
#include "engine/setup/StandardSystems.h"

namespace engine {
namespace {

float Brightness(const glm::vec4& c) {
  return (c.r + c.g + c.b) / 3.0f;
}

// The real Sandbox scene in a real window: what a player would see.
class SandboxRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QualitySettings::Reset();
    Resources::SetContentRoot(AXEL_ASSETS_DIR);
    AddStandardSystems(engine, {.headless = false});
    render = engine.GetSystem<RenderSystem>();
    ASSERT_NE(render, nullptr);
    ASSERT_TRUE(render->Draws()) << "no window: is there a display?";
    engine.SetSceneSource(std::make_unique<JsonSceneSource>());
    engine.LoadScene("Sandbox");
    engine.RunFrames(2);
    ASSERT_EQ(engine.ActiveScene()->Name(), "Sandbox");
    // Frames compared with each other must differ only by what a test changed.
    Time::SetTimeScale(0.0f);
  }
  void TearDown() override { QualitySettings::Reset(); }

  Image Capture() {
    render->CaptureNextFrame();
    engine.RunFrames(1);
    EXPECT_TRUE(render->HasCapture());
    return render->LastCapture();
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

  Engine engine{{.fixedFrameTime = 1.0f / 60.0f, .seed = 3}};
  RenderSystem* render = nullptr;
};

TEST_F(SandboxRenderTest, DrawsASceneThatIsNotBlank) {
  const Image frame = Capture();
  ASSERT_EQ(frame.width, Screen::Width());
  ASSERT_EQ(frame.height, Screen::Height());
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
  EXPECT_LT(nearIce, horizonBand * 0.25f);
}

TEST_F(SandboxRenderTest, TheSkyMaterialColoursTheTopOfTheFrame) {
  Material* sky = Settings().skybox.Get();
  ASSERT_NE(sky, nullptr);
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
  EXPECT_EQ(render->Stats().sceneWidth, (Screen::Width() + 1) / 2);
  EXPECT_EQ(render->Stats().sceneHeight, (Screen::Height() + 1) / 2);
}

TEST_F(SandboxRenderTest, OverlaysDrawAtFullResolutionOverTheScene) {
  int width = 0;
  render->AddOverlayPass([&](int w, int, RenderStats& stats) {
    width = w;
    ++stats.drawCalls;
  });
  const int before = render->Stats().drawCalls;
  Capture();
  EXPECT_EQ(width, Screen::Width());
  EXPECT_GE(render->Stats().drawCalls, before);
}

TEST_F(SandboxRenderTest, ScreenshotsAreWrittenAsPng) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "axel_sandbox_test.png";
  ASSERT_TRUE(Capture().WritePng(file.string()));
  EXPECT_GT(std::filesystem::file_size(file), 10000u);
  std::filesystem::remove(file);
}

// Real SDL events through the window back end.
class SdlEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform = SdlPlatform::Open();
    ASSERT_TRUE(platform) << "no window: is there a display?";
    display = platform->Display();
  }
  SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
  }
  std::unique_ptr<SdlPlatform> platform;
  DisplayInfo display;
  InputState input;
};

TEST_F(SdlEventTest, MouseAndTouchGiveOnePointerInBottomLeftPixels) {
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &windowWidth, &windowHeight);
  platform->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 0, 0), input);
  input.BeginFrame();
  EXPECT_TRUE(input.PointerDown());
  EXPECT_EQ(input.PointerPosition(), glm::vec2(0, static_cast<float>(display.height)));
  platform->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, windowWidth, windowHeight), input);
  input.BeginFrame();
  EXPECT_EQ(input.PointerPosition(), glm::vec2(static_cast<float>(display.width), 0.0f));

  platform->HandleEvent(Finger(SDL_FINGERDOWN, 4, 0.25f, 0.25f), input);
  platform->HandleEvent(Finger(SDL_FINGERDOWN, 5, 0.9f, 0.9f), input);
  input.BeginFrame();
  EXPECT_TRUE(input.Pointer());
  EXPECT_EQ(input.PointerPosition(), glm::vec2(0.25f * static_cast<float>(display.width),
                                               0.75f * static_cast<float>(display.height)));
}

TEST_F(SdlEventTest, MinimisingOrLosingFocusPausesUntilTheWindowReturns) {
  platform->HandleEvent(Window(SDL_WINDOWEVENT_MINIMIZED), input);
  EXPECT_TRUE(platform->GamePaused());
  platform->HandleEvent(Window(SDL_WINDOWEVENT_RESTORED), input);
  EXPECT_FALSE(platform->GamePaused());
  platform->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5), input);
  platform->HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST), input);
  EXPECT_TRUE(platform->GamePaused());
  input.BeginFrame();
  EXPECT_FALSE(input.Pointer()) << "the press is let go with the focus";
  platform->HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_GAINED), input);
  EXPECT_FALSE(platform->GamePaused());
  platform->HandleEvent(Window(SDL_WINDOWEVENT_CLOSE), input);
  EXPECT_TRUE(platform->CloseRequested());
}

TEST(SdlKeyTest, TranslatesTheKeysTheGameReads) {
  EXPECT_EQ(SdlPlatform::TranslateKey(SDLK_a), KeyCode::A);
  EXPECT_EQ(SdlPlatform::TranslateKey(SDLK_z), KeyCode::Z);
  EXPECT_EQ(SdlPlatform::TranslateKey(SDLK_7), KeyCode::Alpha7);
  EXPECT_EQ(SdlPlatform::TranslateKey(SDLK_F11), KeyCode::F11);
  EXPECT_EQ(SdlPlatform::TranslateKey(SDLK_AC_BACK), KeyCode::Escape);
  EXPECT_EQ(SdlPlatform::TranslateKey(SDLK_KP_ENTER), KeyCode::Return);
  EXPECT_EQ(SdlPlatform::TranslateKey(SDLK_CAPSLOCK), KeyCode::None);
}

}  // namespace
}  // namespace engine

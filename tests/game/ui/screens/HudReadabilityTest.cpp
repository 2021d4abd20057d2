#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/skaters/LevelWorld.h"
#include "game/ui/screens/GameView.h"
#include "game/ui/screens/GameViewController.h"

namespace {

// Relative luminance and contrast ratio of two opaque colours, as for text on a screen.
float Luminance(const engine::Color& c) {
  const auto linear = [](float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}
float Contrast(const engine::Color& a, const engine::Color& b) {
  const float la = Luminance(a);
  const float lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Each grade is drawn over whatever ice the level has: from the glare of a pale track to the
// night rink, both as the screen shows them lit. A light face in a dark rim reads on all of
// them, as long as one of the two stands out from the ground (3:1, the mark for large text).
TEST(HudReadability, EachGradeReadsOnPaleAndDarkIce) {
  screentest::ScreenWorld screens;
  GameViewController& hud = screens.Find<GameViewController>();
  GameView& view = *hud.View();
  GameEvents::Publish(GameEvents::ActivityStart{});
  struct Ground {
    const char* name;
    engine::Color colour;
  };
  const Ground grounds[] = {
      {"white glare", {1.0f, 1.0f, 1.0f, 1.0f}},
      {"pale track ice", {0.75f, 0.98f, 1.0f, 1.0f}},
      {"lilac rink ice", {0.80f, 0.84f, 0.98f, 1.0f}},
      {"night rink ice", {0.29f, 0.43f, 0.90f, 1.0f}},
      {"night stands", {0.10f, 0.12f, 0.25f, 1.0f}},
  };
  for (int grade = 0; grade < 4; ++grade) {
    SCOPED_TRACE("grade " + std::to_string(grade));
    GameEvents::Publish(GameEvents::ShowReaction{grade});
    screens.Frames(1);
    const engine::ui::Text& label = *view.reactionTxt;
    const engine::Color face{label.color.r, label.color.g, label.color.b, 1.0f};
    const engine::Color rim{label.outlineColor.r, label.outlineColor.g, label.outlineColor.b, 1.0f};
    EXPECT_GE(label.outlineWidth, 0.09f * label.fontSize) << "a rim too thin to see";
    EXPECT_GE(label.outlineColor.a, 0.99f);
    EXPECT_GE(label.shadowColor.a, 0.5f);
    EXPECT_GE(glm::length(label.shadowOffset), 0.05f * label.fontSize);
    EXPECT_GE(Contrast(face, rim), 7.0f);
    for (const Ground& ground : grounds) {
      EXPECT_GE(std::max(Contrast(face, ground.colour), Contrast(rim, ground.colour)), 3.0f)
          << label.text << " on " << ground.name;
    }
  }
}

// A perfect move flashes the edges of the screen, like a camera going off beside the rink;
// the middle, where the skater and the grade are, stays as it was.
TEST(HudReadability, APerfectsFlashLeavesTheMiddleOfTheSceneClear) {
  screentest::ScreenWorld screens;
  GameView& view = *screens.Find<GameViewController>().View();
  engine::ui::Image* flash = view.cameraFlashAnim->GetComponent<engine::ui::Image>();
  ASSERT_NE(flash, nullptr);
  ASSERT_TRUE(flash->sprite);
  const engine::ui::Sprite& sprite = *flash->sprite;
  const std::vector<uint8_t> pixels = sprite.Rasterize();
  const int width = sprite.PixelWidth();
  const int height = sprite.PixelHeight();
  ASSERT_EQ(pixels.size(), static_cast<size_t>(width * height * 4));
  const auto alpha = [&](int x, int y) {
    return static_cast<float>(pixels[static_cast<size_t>((y * width + x) * 4 + 3)]) / 255.0f;
  };
  float middle = 0.0f;
  float edge = 0.0f;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inMiddle = std::abs(x + 0.5f - width * 0.5f) < width * 0.2f &&
                            std::abs(y + 0.5f - height * 0.5f) < height * 0.2f;
      (inMiddle ? middle : edge) = std::max(inMiddle ? middle : edge, alpha(x, y));
    }
  }
  EXPECT_LE(middle * flash->color.a, 0.02f) << "the flash covers the middle";
  EXPECT_LE(edge * flash->color.a, 0.8f) << "the flash whites out the edges";
  EXPECT_GE(edge * flash->color.a, 0.3f) << "too faint to notice";
}

// The corners of what is drawn of the skater, on the screen.
engine::ui::Rect ScreenRect(const engine::GameObject& skater, const engine::Camera& camera) {
  glm::vec2 low(1e9f);
  glm::vec2 high(-1e9f);
  for (const engine::Renderer* renderer : skater.GetComponentsInChildren<engine::Renderer>()) {
    const engine::Bounds bounds = renderer->WorldBounds();
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                           (corner & 4) ? 1.0f : -1.0f);
      const glm::vec3 point = camera.WorldToScreenPoint(bounds.center + sign * bounds.extents);
      low = glm::min(low, glm::vec2(point));
      high = glm::max(high, glm::vec2(point));
    }
  }
  return engine::ui::Rect::MinMax(low, high);
}

engine::ui::Rect ScreenRect(const engine::ui::RectTransform& box,
                            const engine::ui::Canvas& canvas) {
  const engine::ui::Rect local = box.rect();
  const glm::mat3 root = box.RootMatrix();
  const glm::vec2 a = canvas.CanvasToScreen(glm::vec2(root * glm::vec3(local.Min(), 1.0f)));
  const glm::vec2 b = canvas.CanvasToScreen(glm::vec2(root * glm::vec3(local.Max(), 1.0f)));
  return engine::ui::Rect::MinMax(glm::min(a, b), glm::max(a, b));
}

// From the final jump to the landing the tap prompt pulses where the skater never is, on a
// track and on a rink, so the player sees what they are tapping for.
TEST(HudReadability, TheTapPromptStaysClearOfTheSkaterThroughTheFinalJump) {
  for (const int levelsCompleted : {3, 2}) {
    SCOPED_TRACE(levelsCompleted == 3 ? "track" : "rink");
    leveltest::LevelWorld level(levelsCompleted);
    level.Start();
    Player& player = level.ThePlayer();
    GameView& view = *level.Find<GameViewController>().View();
    const engine::ui::Canvas& canvas = level.Find<engine::ui::Canvas>();
    int checked = 0;
    std::string overlap;  // the first frame where they met
    level.PlayPerfectly(glm::vec2(40.0f, 40.0f), [&](int frame) {
      if (!view.tapTxt->gameObject()->ActiveInHierarchy() || frame % 3 != 0) return;
      const engine::Camera* camera = engine::Camera::Main();
      ASSERT_NE(camera, nullptr);
      const engine::ui::Rect skater = ScreenRect(*player.gameObject(), *camera);
      const engine::ui::Rect prompt = ScreenRect(*view.tapTxt->rectTransform(), canvas);
      ASSERT_GT(skater.width, 0.0f);
      if (prompt.Overlaps(skater) && overlap.empty()) {
        overlap = "frame " + std::to_string(frame) + ": the prompt spans y " +
                  std::to_string(prompt.y) + ".." + std::to_string(prompt.y + prompt.height) +
                  ", the skater " + std::to_string(skater.y) + ".." +
                  std::to_string(skater.y + skater.height);
      }
      ++checked;
    });
    EXPECT_TRUE(overlap.empty()) << overlap;
    EXPECT_TRUE(player.endPointReached);
    EXPECT_GT(checked, 20) << "the prompt was hardly up";
  }
}

}  // namespace

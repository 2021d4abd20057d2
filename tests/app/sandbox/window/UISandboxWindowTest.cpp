#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ShowcaseWindow.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputState.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

// The sandbox screen as a player sees it, in a real window.
class UISandboxRenderTest : public axel::sandbox::ShowcaseWindowTest {
 protected:
  UISandboxRenderTest() : ShowcaseWindowTest(4) {}
  void SetUp() override { Open("UISandbox", 3); }
  glm::vec2 Centre(const char* path) {
    const RectTransform& box = *engine.ActiveScene()->Find(path)->GetComponent<RectTransform>();
    const Canvas& canvas = *engine.ActiveScene()->FindObjectOfType<Canvas>();
    return canvas.CanvasToScreen(Affine::Apply(box.RootMatrix(), box.rect().Center()));
  }
  void Tap(glm::vec2 at) {
    Input::State().QueuePointerPress(InputState::kMouse, at);
    engine.RunFrames(1);
    Input::State().QueuePointerRelease(InputState::kMouse, at);
    engine.RunFrames(1);
  }
};

TEST_F(UISandboxRenderTest, DrawsTheMenuInAFewBatchedCalls) {
  const Image frame = Capture();
  ASSERT_EQ(frame.width, Screen::Width());
  // The play button is green where its label is not.
  const glm::vec2 play = Centre("Canvas/Play");
  const glm::vec4 pixel = frame.At(static_cast<int>(play.x - frame.width * 0.02f),
                                   frame.height - 1 - static_cast<int>(play.y));
  EXPECT_GT(pixel.g, pixel.r + 0.2f);
  EXPECT_GT(pixel.g, pixel.b + 0.2f);
  // Panels, icons, flags and every label share the atlases; the camera picture is the only
  // thing that needs a call of its own, and it sits between atlas runs.
  EXPECT_LE(EventSystem::Current()->UiDrawCalls(), 3);
}

// Counts the frame's layout passes over its element.
class CountingGroup final : public LayoutGroup {
 public:
  void Arrange(RectTransform& /*self*/, const Rect& /*parentBox*/) override { ++passes; }
  int passes = 0;
};

// The pointer hits what was drawn, so a windowed frame places the tree once, before drawing;
// only a frame after components came or went places it at its start as well.
TEST_F(UISandboxRenderTest, EachFramePlacesTheTreeOnce) {
  GameObject* object =
      engine.ActiveScene()->CreateGameObject("Counted", engine.ActiveScene()->Find("Canvas"));
  object->AddComponent<RectTransform>();
  CountingGroup& group = *object->AddComponent<CountingGroup>();
  engine.RunFrames(1);
  EXPECT_EQ(group.passes, 2);
  group.passes = 0;
  engine.RunFrames(5);
  EXPECT_EQ(group.passes, 5);
}

TEST_F(UISandboxRenderTest, ScriptedTapClicksPlayAndTypingFillsTheName) {
  int clicks = 0;
  engine.ActiveScene()->Find("Canvas/Play")->GetComponent<Button>()->onClick.AddListener([&] {
    ++clicks;
  });
  Tap(Centre("Canvas/Play"));
  EXPECT_EQ(clicks, 1);

  InputField& field =
      *engine.ActiveScene()->Find("Canvas/Settings/Name Field")->GetComponent<InputField>();
  Tap(Centre("Canvas/Settings/Name Field"));
  ASSERT_TRUE(field.IsFocused());
  Input::State().QueueText("Mira");
  engine.RunFrames(1);
  Input::State().QueueKey(KeyCode::Return, true);
  engine.RunFrames(1);
  EXPECT_EQ(field.text(), "Mira");
  EXPECT_FALSE(field.IsFocused());
  const Image frame = Capture();
  EXPECT_FALSE(frame.Empty());
}

TEST_F(UISandboxRenderTest, TheDebugPanelDrawsOverTheMenu) {
  const Image before = Capture();
  DebugOverlay::Current()->SetVisible(true);
  engine.RunFrames(3);  // the panel sizes itself to its contents over the first frames
  const Image after = Capture();
  // The panel sits in the bottom-left corner (the top left is for the game's own labels): it
  // changes what is drawn there.
  float changed = 0.0f;
  for (int y = after.height - 120; y < after.height - 20; y += 4) {
    for (int x = 20; x < 200; x += 4) {
      const glm::vec4 d = glm::abs(before.At(x, y) - after.At(x, y));
      changed += d.r + d.g + d.b;
    }
  }
  EXPECT_GT(changed, 10.0f);
  if (const char* keep = std::getenv("AXEL_UI_SHOT")) after.WritePng(keep);
}

// The navigation demo as a player sees it: the second screen over the first, then a window
// over the second. Set AXEL_NAV_SHOTS to a folder to keep the frames.
TEST_F(UISandboxRenderTest, TheNavigationDemoDrawsItsScreenAndWindowOverTheMenu) {
  auto keep = [](const Image& frame, const char* name) {
    if (const char* folder = std::getenv("AXEL_NAV_SHOTS")) {
      frame.WritePng(std::string(folder) + "/" + name + ".png");
    }
  };
  auto centreColour = [&](const Image& frame, const char* path) {
    const glm::vec2 at = Centre(path);
    return frame.At(static_cast<int>(at.x), frame.height - 1 - static_cast<int>(at.y));
  };
  Tap(Centre("Canvas/Shop"));
  Tap(Centre("Canvas/Screens/Shop/Panel/Details"));
  engine.RunFrames(40);  // both transitions over
  const Image details = Capture();
  keep(details, "nav-details");
  // The panel's white covers the menu's purple, and the green of the first screen's button
  // no longer shows through.
  const glm::vec4 blurb = centreColour(details, "Canvas/Screens/Details/Panel/Stack Caption");
  EXPECT_GT(blurb.r + blurb.g + blurb.b, 2.5f);
  const glm::vec4 covered = centreColour(details, "Canvas/Screens/Shop/Panel/Details");
  EXPECT_LT(covered.g, covered.r + 0.2f);

  Tap(Centre("Canvas/Screens/Details/Panel/Info"));
  engine.RunFrames(10);
  const Image window = Capture();
  keep(window, "nav-window");
  const glm::vec4 card = centreColour(window, "Canvas/Screens/Details/Windows/Info/Card/Body");
  EXPECT_GT(card.r, card.b + 0.05f) << "the window's warm card is on top";
}

}  // namespace
}  // namespace engine::ui

/*
 * Drives the UISandbox scene through a headless platform, sending taps, text and keys at the
 * places where the layout really puts the widgets. A test looks an element up by its path, turns
 * its centre into screen coordinates, queues input there and then runs frames so that the UI can
 * react. The checks read widget state, listener counters and the active flags of objects. Input
 * has no visible result until frames have run, so each tap or key is followed by RunFrames before
 * anything is checked.
 */
#include <gtest/gtest.h>

#include "ShowcaseScene.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiMesh.h"

namespace engine::ui {
namespace {

// The authored sandbox screen, headless: every widget is there and answers the pointer.
class UISandboxSceneTest : public ::testing::Test {
 protected:
  // The platform is fetched after loading because LoadShowcase is what adds the systems to the
  // engine. The pointer is borrowed from the engine.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(axel::sandbox::LoadShowcase(engine, "UISandbox", 2));
    platform = engine.GetSystem<PlatformSystem>()->BackendAs<HeadlessPlatform>();
  }
  // Returns a reference, so a fatal assertion, which needs a void function, can't be used here. A
  // missing object is recorded with its path, and a missing object or component then throws, which
  // ends the test before anything is dereferenced.
  template <typename T>
  T& Find(const char* path) {
    GameObject* object = engine.ActiveScene()->Find(path);
    EXPECT_NE(object, nullptr) << path;
    T* found = object != nullptr ? object->GetComponent<T>() : nullptr;
    if (found == nullptr) throw std::runtime_error(std::string("no component at ") + path);
    return *found;
  }
  // The centre of an element on screen.
  glm::vec2 Centre(const char* path) {
    const RectTransform& box = Find<RectTransform>(path);
    const Canvas& canvas = *engine.ActiveScene()->FindObjectOfType<Canvas>();
    // The centre goes from the element's own rectangle through its root matrix into canvas space,
    // and from there to screen coordinates, which is what Tap is given.
    return canvas.CanvasToScreen(Affine::Apply(box.RootMatrix(), box.rect().Center()));
  }

  Engine engine{{.fixedFrameTime = 1.0f / 60.0f, .seed = 2}};
  HeadlessPlatform* platform = nullptr;
};

TEST_F(UISandboxSceneTest, LoadsEveryWidgetAndA300RowList) {
  EXPECT_EQ(Find<RectTransform>("Canvas/Leaderboard/Content").gameObject()->ChildCount(), 300u);
  EXPECT_FALSE(Find<Button>("Canvas/Locked").Interactable());
  EXPECT_FLOAT_EQ(Find<Slider>("Canvas/Settings/Volume").Value(), 0.7f);
  EXPECT_FLOAT_EQ(Find<ScrollRect>("Canvas/Leaderboard").VerticalNormalizedPosition(), 1.0f);
  // Only the rows inside the viewport are drawn.
  UiMesh mesh;
  const size_t drawn = EventSystem::Current()->Frame().BuildMesh(mesh);
  // With 400 elements, for example, at most 99 may be drawn.
  EXPECT_LT(drawn, EventSystem::Current()->Frame().Elements().size() / 4);
}

TEST_F(UISandboxSceneTest, TappingPlayRunsItsListenerAndTheLockedButtonDoesNothing) {
  int play = 0, locked = 0;
  Find<Button>("Canvas/Play").onClick.AddListener([&] { ++play; });
  // The locked button gets a listener too, so a count of 0 shows that the tap was refused, not
  // that nobody was listening.
  Find<Button>("Canvas/Locked").onClick.AddListener([&] { ++locked; });
  platform->Tap(Centre("Canvas/Play"));
  engine.RunFrames(2);
  platform->Tap(Centre("Canvas/Locked"));
  engine.RunFrames(2);
  EXPECT_EQ(play, 1);
  EXPECT_EQ(locked, 0);
}

TEST_F(UISandboxSceneTest, TypingANameEndsWithEnter) {
  InputField& field = Find<InputField>("Canvas/Settings/Name Field");
  std::string ended;
  field.onEndEdit.AddListener([&](const std::string& text) { ended = text; });
  platform->Tap(Centre("Canvas/Settings/Name Field"));
  engine.RunFrames(2);
  ASSERT_TRUE(field.IsFocused());
  // The two escaped bytes are one UTF-8 character, which has to come through whole.
  platform->TypeText("Zo\xC3\xAB\n");  // a line break typed is not taken in
  engine.RunFrames(1);
  // Ending the edit takes the Return key itself; the typed line break before it must leave no
  // trace in the text.
  platform->PressKey(KeyCode::Return);
  engine.RunFrames(1);
  EXPECT_EQ(ended, "Zo\xC3\xAB");
  EXPECT_FALSE(field.IsFocused());
  EXPECT_FALSE(engine.ActiveScene()->Find("Canvas/Settings/Name Field/Placeholder")->ActiveSelf());
}

// The navigation demo driven by its buttons as a player would: the shop button stacks the
// first screen, which leads to a second one and to a window over it.
TEST_F(UISandboxSceneTest, TheNavigationDemoStacksTwoScreensAndAWindow) {
  // Three frames let a tap take effect but are too few for a screen's out transition, which is why
  // the checks for hidden screens first run 30 more, half a second at this frame time.
  auto tap = [&](const char* path) {
    platform->Tap(Centre(path));
    engine.RunFrames(3);
  };
  auto active = [&](const char* path) { return engine.ActiveScene()->Find(path)->ActiveSelf(); };
  // This label is looked up while its screen is still closed, and the reference is kept to the
  // end. Closing a screen only deactivates it, so the label stays valid.
  const Text& stack = Find<Text>("Canvas/Screens/Details/Panel/Stack");
  tap("Canvas/Shop");
  EXPECT_TRUE(active("Canvas/Screens/Shop"));
  tap("Canvas/Screens/Shop/Panel/Details");
  EXPECT_EQ(stack.text, "Shop > Details");
  tap("Canvas/Screens/Details/Panel/Info");
  Transform& windows = *engine.ActiveScene()->Find("Canvas/Screens/Details/Windows")->transform();
  // Fatal, because the next tap needs the window's Close button to exist.
  ASSERT_EQ(windows.ChildCount(), 1u);
  tap("Canvas/Screens/Details/Windows/Info/Card/Close");
  // Unlike a screen, a closed window leaves its parent instead of being switched off.
  EXPECT_EQ(windows.ChildCount(), 0u);
  engine.RunFrames(30);
  EXPECT_FALSE(active("Canvas/Screens/Shop")) << "covered for longer than its out transition";
  tap("Canvas/Screens/Details/Panel/Back");
  EXPECT_EQ(Find<Text>("Canvas/Screens/Shop/Panel/Stack").text, "Shop");
  // The uncovered screen is active at once, while the one being left stays active until its
  // transition has run out.
  EXPECT_TRUE(active("Canvas/Screens/Shop"));
  engine.RunFrames(30);
  EXPECT_FALSE(active("Canvas/Screens/Details"));
  tap("Canvas/Screens/Shop/Panel/Back");
  engine.RunFrames(30);
  EXPECT_FALSE(active("Canvas/Screens/Shop"));
  // The label follows the stack even though its own screen is inactive by now.
  EXPECT_EQ(stack.text, "(empty)");
}

}  // namespace
}  // namespace engine::ui

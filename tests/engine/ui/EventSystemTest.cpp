/*
 * Sends simulated presses, moves and releases into a small UI world and checks which object
 * receives them. The fixture's tests share two overlapping buttons and count clicks through
 * listeners, while the last test builds its own scroll view to separate taps from drags. Positions
 * run from the lower-left corner with y pointing up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/support/UiWorld.h"

namespace engine::ui {
namespace {

// Two overlapping buttons, the later one drawn on top, with a label over the first.
class EventSystemTest : public ::testing::Test {
 protected:
  // The lower button covers x 100 to 500 and y 100 to 300, the upper one x 300 to 700 and y 150 to
  // 350. So (150, 150) hits only the lower one, (650, 300) only the upper one and (450, 250) both.
  void SetUp() override {
    lower = MakeButton("Lower", {100, 100}, {400, 200}, lowerClicks);
    upper = MakeButton("Upper", {300, 150}, {400, 200}, upperClicks);
    GameObject& label = world.Element("Label", lower->gameObject(), {0, 0}, {400, 200});
    world.Add<Text>(label).text = "Play";
    world.Frames(1);
  }
  // The listener keeps a reference to the counter, so pass one that outlives the button's last
  // click, as the fixture's own fields do.
  Button* MakeButton(const std::string& name, glm::vec2 at, glm::vec2 size, int& clicks) {
    GameObject& object = world.Element(name, nullptr, at, size);
    world.Add<Image>(object);
    Button& button = world.Add<Button>(object);
    button.onClick.AddListener([&clicks] { ++clicks; });
    return &button;
  }

  test::UiWorld world;
  Button* lower = nullptr;
  Button* upper = nullptr;
  int lowerClicks = 0;
  int upperClicks = 0;
};

// A click needs both ends of the gesture on one button. Moving from (150, 150) to (160, 160) stays
// on the lower button and still counts, while letting go elsewhere cancels the click for both
// buttons.
TEST_F(EventSystemTest, ClicksOnlyWhenPressAndReleaseAreOnTheSameButton) {
  struct Case {
    const char* name;
    glm::vec2 press;
    glm::vec2 release;
    int lower;
    int upper;
  };
  const Case cases[] = {
      {"on the lower button, through its label", {150, 150}, {160, 160}, 1, 0},
      {"where both overlap: the top-most takes it", {450, 250}, {450, 250}, 0, 1},
      {"pressed on one, released on the other", {150, 150}, {650, 300}, 0, 0},
      {"pressed on a button, released on nothing", {150, 150}, {900, 900}, 0, 0},
      {"pressed on nothing, released on a button", {900, 900}, {150, 150}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lowerClicks = upperClicks = 0;
    world.Press(c.press);
    world.MoveTo(c.release);
    world.Release(c.release);
    EXPECT_EQ(lowerClicks, c.lower);
    EXPECT_EQ(upperClicks, c.upper);
  }
}

TEST_F(EventSystemTest, ANonInteractableButtonIgnoresPressesAndIsDimmed) {
  lower->SetInteractable(false);
  world.Tap({150, 150});
  EXPECT_EQ(lowerClicks, 0);
  EXPECT_LT(lower->Target()->DrawColor().a, 1.0f);
  lower->SetInteractable(true);
  world.Tap({150, 150});
  EXPECT_EQ(lowerClicks, 1);
}

// Listeners run in the order they were added, so the throwing one stands between the fixture's
// counter and this later one. Both must still count the tap, and the error is logged with the
// object's path.
TEST_F(EventSystemTest, ListenersCanBeRemovedAndAFailingOneDoesNotStopTheOthers) {
  LogCapture log;
  int later = 0;
  const uint64_t failing = lower->onClick.AddListener([] { throw std::runtime_error("boom"); });
  lower->onClick.AddListener([&later] { ++later; });
  world.Tap({150, 150});
  EXPECT_EQ(lowerClicks, 1);
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Canvas/Lower (Button): click listener failed: boom"));
  EXPECT_TRUE(lower->onClick.RemoveListener(failing));
  // AddListener's id works for one removal; a second try with the same id reports false.
  EXPECT_FALSE(lower->onClick.RemoveListener(failing));
  log.Clear();
  world.Tap({150, 150});
  EXPECT_EQ(later, 2);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// The squash is animated, so it gets 10 frames to come close to pressedScale and 30 to return. The
// return is checked more tightly, so that no trace of the squash remains.
TEST_F(EventSystemTest, APressedButtonSquashesAndComesBack) {
  world.Press({150, 150});
  world.Frames(10);
  EXPECT_NEAR(lower->GetComponent<RectTransform>()->FeedbackScale(), lower->pressedScale, 1e-3f);
  world.Release({150, 150});
  world.Frames(30);
  EXPECT_FLOAT_EQ(lower->GetComponent<RectTransform>()->FeedbackScale(), 1.0f);
}

TEST_F(EventSystemTest, TheObjectUnderThePointerIsTheTopMostTarget) {
  EventSystem* events = EventSystem::Current();
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(events->ObjectAt({450, 250}), upper->gameObject());
  EXPECT_EQ(events->ObjectAt({150, 150}), lower->gameObject());  // the label is no target
  EXPECT_EQ(events->ObjectAt({1000, 1000}), nullptr);
  world.MoveTo({450, 250});
  EXPECT_EQ(events->GetUIObjectUnderPointer(), upper->gameObject());
}

// The stream reports presses on this one object, so the tap on the upper button adds nothing.
// After the object is destroyed the pointer lower must not be used, and a tap at its old place
// leaves the count at 2.
TEST_F(EventSystemTest, PointerDownStreamDeliversEachPressUntilTheObjectIsGone) {
  std::vector<glm::vec2> presses;
  OnPointerDownAsObservable(*lower->gameObject()).Subscribe([&](const PointerEventData& event) {
    presses.push_back(event.position);
  });
  world.Tap({150, 150});
  world.Tap({160, 150});
  world.Tap({650, 300});  // the other button
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[1], glm::vec2(160, 150));
  EXPECT_EQ(lowerClicks, 2);  // the button still hears its presses
  DestroyImmediate(lower->gameObject());
  world.Tap({150, 150});
  EXPECT_EQ(presses.size(), 2u);
}

// A button inside a scroll view: a tap clicks it, a drag scrolls the list instead.
TEST(ScrollViewPressTest, MovingPastTheThresholdScrollsInsteadOfClicking) {
  test::UiWorld world;
  GameObject& view = world.Element("View", nullptr, {0, 0}, {1080, 800});
  world.Add<Image>(view);
  world.Add<RectMask2D>(view);
  ScrollRect& scroll = world.Add<ScrollRect>(view);
  GameObject& content = world.Element("Content", &view, {0, 0}, {1080, 3000});
  auto* box = content.GetComponent<RectTransform>();
  // Both anchors lie on the view's top edge and span its width, so the content is as wide as the
  // view, 3000 high, and hangs down from the top.
  box->SetAnchors({0, 1}, {1, 1}, {0.5f, 1});
  box->sizeDelta = {0, 3000};
  box->anchoredPosition = {0, 0};
  scroll.content = box;
  // The row is the top 200 units of the content. With the content's top at the view's top, 800, it
  // covers y 600 to 800, which is why the tap at y = 700 finds it.
  GameObject& row = world.Element("Row", &content, {0, 2800}, {1080, 200});
  world.Add<Image>(row);
  int clicks = 0;
  world.Add<Button>(row).onClick.AddListener([&] { ++clicks; });
  world.Frames(1);

  world.Tap({500, 700});
  EXPECT_EQ(clicks, 1);

  const float threshold = EventSystem::Current()->dragThreshold;
  world.Press({500, 700});
  world.MoveTo({500, 700 + threshold * 0.5f});
  EXPECT_FALSE(scroll.IsDragging()) << "a small wobble is still a tap";
  world.MoveTo({500, 700 + threshold + 10});
  EXPECT_TRUE(scroll.IsDragging());
  // The list follows the finger from where the drag began, without a jump.
  world.MoveTo({500, 700 + threshold + 160});
  // The drag was recognised at threshold + 10 and the finger is now at threshold + 160, so the
  // list has moved by the difference, 150, and not by the whole distance since the press.
  EXPECT_NEAR(scroll.Offset(), 150.0f, 0.5f);
  world.Release({500, 700 + threshold + 160});
  // The release ends a drag, so the button under the press gets no second click and the list stays
  // scrolled.
  EXPECT_EQ(clicks, 1);
  EXPECT_GT(scroll.Offset(), 100.0f);
  EXPECT_LT(scroll.VerticalNormalizedPosition(), 1.0f);
}

}  // namespace
}  // namespace engine::ui

/*
 * Runs views, controllers, toggles and panel transitions in a live engine world and checks which
 * object is active, which hook fired and in what order. The fixture builds small object trees by
 * hand, and tests that depend on elapsed time step whole frames. A manager initialises the
 * controllers below it, which hides their views and subscribes them to game events, so a published
 * event also reveals who was initialised. The time scale is global, so the fixture puts it back
 * after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "game/testkit/GameTestKit.h"
#include "game/ui/ToggleButton.h"
#include "game/ui/UIController.h"
#include "game/ui/UIControllerManager.h"
#include "game/ui/View.h"
#include "game/ui/ViewTransitionEvents.h"

namespace {

using gametest::GameWorld;

class PanelView : public View {};

// Counts its Inits and what it heard.
class PanelController : public UIController<PanelView> {
 public:
  int inits = 0;
  int heard = 0;
  void Init() override {
    ++inits;
    UIController::Init();
  }

 protected:
  void SubscribeToGameEvents() override {
    UIController::SubscribeToGameEvents();
    Listen(&PanelController::OnShowHome);
  }

 private:
  void OnShowHome(const GameEvents::ShowHome&) { ++heard; }
};

class UIFrameworkTest : public ::testing::Test {
 protected:
  UIFrameworkTest() { GameEvents::Init(); }
  // Runs even when a failed assertion ends a test early, so a scale of 0 from the frozen case
  // can't stall later tests.
  ~UIFrameworkTest() override { engine::Time::SetTimeScale(1.0f); }

  engine::GameObject& Object(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject* made = world.engine.ActiveScene()->CreateGameObject(name);
    if (parent != nullptr) made->transform()->SetParent(parent->transform());
    return *made;
  }
  // The view gets an object of its own outside `parent`. Switching the parent off therefore leaves
  // the view's active state alone, which the parked controller's check relies on.
  PanelController& Controller(const std::string& name, engine::GameObject& parent) {
    engine::GameObject& shown = Object(name + " View");
    auto* controller = Object(name, &parent).AddComponent<PanelController>();
    controller->view = shown.AddComponent<PanelView>();
    return *controller;
  }
  // Converts seconds to frames at 60 per second. The added 0.5 rounds to the nearest frame, so 0.1
  // gives 6 frames and 0.15 gives 9, even if the float product lands just under a whole number.
  void Seconds(float seconds) { world.engine.RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  GameWorld world;
};

TEST_F(UIFrameworkTest, TheManagerInitialisesEachActiveControllerOnceAndHidesItsView) {
  engine::GameObject& root = Object("UI");
  auto* manager = root.AddComponent<UIControllerManager>();
  PanelController& near = Controller("Near", root);
  engine::GameObject& group = Object("Group", &root);
  PanelController& deep = Controller("Deep", group);
  engine::GameObject& off = Object("Off", &root);
  PanelController& parked = Controller("Parked", off);
  off.SetActive(false);
  PanelController& outside = Controller("Outside", Object("Elsewhere"));
  int hidden = 0;
  // Must be added before Init, because Init is what hides the view.
  near.View()->OnHide.AddListener([&] { ++hidden; });

  manager->Init();
  EXPECT_EQ(UIControllerManager::Instance(), manager);
  EXPECT_EQ(near.inits, 1);
  EXPECT_EQ(deep.inits, 1);
  EXPECT_EQ(parked.inits, 0) << "inactive objects are left alone";
  EXPECT_EQ(outside.inits, 0);
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(near.View()->gameObject()->ActiveSelf());
  EXPECT_FALSE(deep.View()->gameObject()->ActiveSelf());
  EXPECT_TRUE(parked.View()->gameObject()->ActiveSelf());

  // Near and Deep must each hear the event once. Parked and Outside were never initialised, so
  // they never subscribed.
  GameEvents::Publish(GameEvents::ShowHome{});
  EXPECT_EQ(near.heard + deep.heard, 2);
  EXPECT_EQ(parked.heard + outside.heard, 0);
}

TEST_F(UIFrameworkTest, AViewShownTwiceRunsItsShowHooksTwice) {
  engine::GameObject& shown = Object("Panel");
  auto* view = shown.AddComponent<PanelView>();
  std::vector<std::string> hooks;
  // Each hook records the active state at the moment it runs. The first Show finds the panel off
  // and the second finds it on, which proves that a repeated Show isn't skipped.
  view->OnShow.AddListener([&] { hooks.push_back(shown.ActiveSelf() ? "show on" : "show off"); });
  view->OnHide.AddListener([&] { hooks.push_back(shown.ActiveSelf() ? "hide on" : "hide off"); });
  view->Hide();
  view->Show();
  view->Show();
  // The hooks run before the object changes.
  EXPECT_EQ(hooks, (std::vector<std::string>{"hide on", "show off", "show on"}));
  EXPECT_TRUE(shown.ActiveSelf());
}

TEST_F(UIFrameworkTest, AControllerWithoutItsViewNamesTheFault) {
  auto* controller = Object("Lost").AddComponent<PanelController>();
  EXPECT_THROW(
      {
        try {
          // The inner catch checks the message and rethrows, since the surrounding macro still has
          // to see the exception to pass.
          controller->Init();
        } catch (const std::runtime_error& error) {
          EXPECT_NE(std::string(error.what()).find("view is not set"), std::string::npos);
          throw;
        }
      },
      std::runtime_error);
}

TEST_F(UIFrameworkTest, SettingAToggleAlwaysSlidesRepaintsAndTells) {
  engine::GameObject& knob = Object("Switch");
  knob.AddComponent<engine::ui::RectTransform>();
  auto* button = knob.AddComponent<engine::ui::Button>();
  auto* background = knob.AddComponent<engine::ui::Image>();
  auto* slider = Object("Track", &knob).AddComponent<engine::ui::Slider>();
  auto* toggle = knob.AddComponent<ToggleButton>();
  engine::ui::Sprite on;
  engine::ui::Sprite off;
  toggle->slider = slider;
  toggle->bgImage = background;
  toggle->sprOn = &on;
  toggle->sprOff = &off;
  std::vector<bool> told;
  toggle->OnToggle.AddListener([&](bool state) { told.push_back(state); });
  // A frame has to run before the toggle is asked for the Button on its own object.
  world.engine.Frame();
  ASSERT_EQ(toggle->Button(), button);

  struct Step {
    bool set;
    float value;
    const engine::ui::Sprite* sprite;
  };
  // The repeated true step shows that setting the same state again still slides, repaints and
  // notifies.
  for (const Step& step : {Step{true, 1.0f, &on}, Step{true, 1.0f, &on}, Step{false, 0.0f, &off}}) {
    // Starting from the middle makes every step move. For true, 0.1 s in, the value should be near
    // 0.75, within 0.2; for false, near 0.25. After 0.25 s in total it must sit exactly at the
    // end.
    slider->SetValue(0.5f);
    toggle->SetState(step.set);
    EXPECT_EQ(background->sprite.Get(), step.sprite);
    Seconds(0.1f);
    EXPECT_NEAR(slider->Value(), 0.5f + (step.value - 0.5f) * 0.5f, 0.2f) << "still sliding";
    Seconds(0.15f);
    EXPECT_FLOAT_EQ(slider->Value(), step.value);
  }
  // The last step left the state false, so the press flips it to true and adds the fourth entry to
  // `told`.
  button->Press();
  EXPECT_TRUE(toggle->State());
  EXPECT_EQ(told, (std::vector<bool>{true, true, false, true}));
}

TEST_F(UIFrameworkTest, TheOutroSwitchesThePanelOffAfterItsDelayInGameTime) {
  struct Case {
    const char* name;
    bool leaveEnabled;
    bool startActive;
    bool frozen;
    bool activeAfter;
  };
  // The delay is 0.6 s, so the checks fall at 0.5 s and 0.7 s. With time frozen it never elapses,
  // and the panel is still on at both.
  for (const Case& c :
       {Case{"plain", false, true, false, false}, Case{"left enabled", true, true, false, true},
        Case{"already off", false, false, false, false},
        Case{"time frozen", false, true, true, true}}) {
    SCOPED_TRACE(c.name);
    engine::GameObject& panel = Object(c.name);
    auto* transition = panel.AddComponent<QuillLibrary::ViewTransitionEvents>();
    transition->leaveEnabledAfterOutro = c.leaveEnabled;
    int outros = 0;
    transition->outro.AddListener([&] { ++outros; });
    // Set after the listener is attached and before the outro plays: a panel that is already off
    // must still fire its outro event once.
    panel.SetActive(c.startActive);
    engine::Time::SetTimeScale(c.frozen ? 0.0f : 1.0f);
    transition->PlayOutro();
    EXPECT_EQ(outros, 1);
    Seconds(0.5f);
    EXPECT_EQ(panel.ActiveSelf(), c.startActive) << "not before 0.6 s";
    Seconds(0.2f);
    EXPECT_EQ(panel.ActiveSelf(), c.activeAfter);
    if (c.frozen) {
      engine::Time::SetTimeScale(1.0f);
      // The full 0.7 s is run again at normal speed, enough for the whole delay, since none of it
      // passed while frozen.
      Seconds(0.7f);
      EXPECT_FALSE(panel.ActiveSelf()) << "once time runs again";
    }
  }
}

TEST_F(UIFrameworkTest, TheIntroSwitchesThePanelOnFirst) {
  engine::GameObject& panel = Object("Panel");
  auto* transition = panel.AddComponent<QuillLibrary::ViewTransitionEvents>();
  bool activeAtIntro = false;
  // Reads the state inside the event, so switching the panel on after firing it would fail the
  // test.
  transition->intro.AddListener([&] { activeAtIntro = panel.ActiveInHierarchy(); });
  panel.SetActive(false);
  transition->PlayIntro();
  EXPECT_TRUE(activeAtIntro);
}

}  // namespace

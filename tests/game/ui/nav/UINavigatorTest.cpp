/*
 * Drives a UINavigator in a live test scene with short text scripts and compares the stack, the
 * top, the screens switched on, their animation states and a log of shows and hides. A push or a
 * back changes the stack at once, but the top and the screens follow only when a frame runs, so
 * scripts mix steps with frame counts. The stack-repair cases push straight into the navigator and
 * run no frames, and the window cases add templates and a holder under screen A. All of them share
 * the fixture's three screens, which start switched off.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"
#include "engine/ui/RectTransform.h"
#include "game/testkit/GameTestKit.h"
#include "game/ui/nav/UIEventEmmiter.h"
#include "game/ui/nav/UINavigator.h"
#include "game/ui/nav/UIScreen.h"
#include "game/ui/nav/UIWindow.h"

namespace UINavSystem {
namespace {

// Taken from the navigator itself, so the cases around the switch-off delay follow it when it
// changes.
constexpr int kFrames = UINavigator::kTransitionFrames;

// Screens A, B and C, switched off as an authored scene leaves them, each with an animator
// whose "In" and "Out" states the navigator plays; what the screens tell their listeners is
// written to one log ("A+" shown, "A-" hidden).
class NavFixture : public ::testing::Test {
 protected:
  NavFixture() {
    controller.AddState("Idle", &idle);
    controller.AddState("In", &in);
    controller.AddState("Out", &out);
    engine::Scene& scene = *world.engine.ActiveScene();
    navigator = scene.CreateGameObject("Navigator")->AddComponent<UINavigator>();
    navigator->Init();
    emitter = navigator->gameObject()->AddComponent<UIEventEmmiter>();
    for (const char name : std::string("ABC")) {
      engine::GameObject* object = scene.CreateGameObject(std::string(1, name));
      object->AddComponent<engine::Animator>()->SetController(&controller);
      auto* screen = object->AddComponent<UIScreen>();
      screen->navInAnim = "In";
      screen->navOutAnim = "Out";
      // The letter is captured by value because the loop variable changes; each listener must keep
      // writing its own screen's name.
      screen->OnShowEvent.AddListener(
          [this, name](UIElement&) { log += std::string(1, name) + "+ "; });
      screen->OnHideEvent.AddListener(
          [this, name](UIElement&) { log += std::string(1, name) + "- "; });
      object->SetActive(false);
      screens[name] = screen;
    }
  }

  // "+A" pushes A, "-" goes back, a number runs that many frames.
  void Run(const std::string& script) {
    // Steps are split at white space, so "+A 1" is a push and then one frame. Nothing else runs a
    // frame, and a script ending in a push shows the state before the navigator reacts.
    std::istringstream steps(script);
    for (std::string step; steps >> step;) {
      if (step[0] == '+') {
        // Only the character after the plus is read, and at() throws for a letter that has no
        // screen.
        emitter->NavigateToScreen(screens.at(step[1]));
      } else if (step == "-") {
        emitter->NavigateBack();
      } else {
        world.engine.RunFrames(std::stoi(step));
      }
    }
  }
  // Names are joined from the bottom up, so "AB" has B on top, and a screen listed twice appears
  // twice.
  std::string Stack() const {
    std::string names;
    for (const auto& screen : navigator->ScreenStack())
      names += screen->gameObject()->Name();
    return names;
  }
  // The map is sorted by letter, so the result is alphabetical whatever order the screens were
  // pushed in.
  std::string Active() const {
    std::string names;
    for (const auto& [name, screen] : screens) {
      if (screen->gameObject()->ActiveSelf()) names += name;
    }
    return names;
  }
  // The state each screen's animator is in, for the screens that played one.
  std::string States() const {
    std::string states;
    for (const auto& [name, screen] : screens) {
      const std::string_view state = screen->Animator()->GetCurrentStateName();
      // "Idle" means the navigator has played nothing on that screen. A screen that was switched
      // off still reports its last state, which is why a hidden A is expected as "A:Out ". Each
      // entry ends in a space, and so must the expected text.
      if (state != "Idle") states += std::string(1, name) + ":" + std::string(state) + " ";
    }
    return states;
  }

  // Declared first, so that the engine and its scene exist before the constructor body creates
  // objects in them.
  gametest::GameWorld world;
  engine::AnimationClip idle{"Idle"}, in{"In"}, out{"Out"};
  engine::AnimatorController controller{"Screen"};
  UINavigator* navigator = nullptr;
  UIEventEmmiter* emitter = nullptr;
  std::map<char, UIScreen*> screens;
  std::string log;
};

struct NavCase {
  const char* name;
  // A std::string rather than a literal, because some scripts are put together from the frame
  // counts below.
  std::string script;
  const char* stack;   // bottom first
  char top;            // '.' for none
  const char* active;  // screens switched on afterwards
  const char* states;  // the animation state of each screen that played one
  const char* log;     // every show and hide, in order
};

class Navigation : public NavFixture, public ::testing::WithParamInterface<NavCase> {};

TEST_P(Navigation, ShowsTheTopAndSwitchesTheCoveredScreenOffLater) {
  const NavCase& c = GetParam();
  Run(c.script);
  EXPECT_EQ(Stack(), c.stack);
  // After a push without a frame, or once the stack is empty, there is no top screen; the dot
  // stands for that and avoids reading through null.
  EXPECT_EQ(navigator->ScreenTop() ? navigator->ScreenTop()->gameObject()->Name()[0] : '.', c.top);
  EXPECT_EQ(Active(), c.active);
  EXPECT_EQ(States(), c.states);
  EXPECT_EQ(log, c.log);
}

const std::string kWait = std::to_string(kFrames);
// One frame short of the delay: after "+A 1 +B 1" this many frames leave A on, and one more
// switches it off.
const std::string kAlmost = std::to_string(kFrames - 1);

// Two cases show when duplicates survive. "+A 1 +A 1" keeps "AA", as the top screen is the same,
// while pushing A over "ABC" ends as "CBA". In the case that goes back early, B has been up for
// just five frames, so A is still on: the log gets a second "A+" with no "A-" before it. That
// script relies on the delay being longer than those five frames.
INSTANTIATE_TEST_SUITE_P(
    UINavigator, Navigation,
    ::testing::Values(NavCase{"PushShowsOnTheNextFrame", "+A", "A", '.', "", "", ""},
                      NavCase{"PushedScreenComesIn", "+A 1", "A", 'A', "A", "A:In ", "A+ "},
                      NavCase{"CoveredScreenPlaysOutAndStaysOn", "+A 1 +B 1", "AB", 'B', "AB",
                              "A:Out B:In ", "A+ B+ "},
                      NavCase{"CoveredScreenIsOnUntilItsLastFrame", ("+A 1 +B 1 " + kAlmost), "AB",
                              'B', "AB", "A:Out B:In ", "A+ B+ "},
                      NavCase{"CoveredScreenGoesOffAfterTheDelay", ("+A 1 +B 1 " + kWait), "AB",
                              'B', "B", "A:Out B:In ", "A+ B+ A- "},
                      NavCase{"BackShowsTheScreenBelow", ("+A 1 +B 1 " + kWait + " - 1"), "A", 'A',
                              "AB", "A:In B:Out ", "A+ B+ A- A+ "},
                      NavCase{"PoppingTheLastLeavesNoTop", ("+A 1 - 1 " + kWait), "", '.', "",
                              "A:Out ", "A+ A- "},
                      NavCase{"PushingTheTopAgainChangesNothingVisible", ("+A 1 +A 1 " + kWait),
                              "AA", 'A', "A", "A:In ", "A+ "},
                      NavCase{"PushingADeeperScreenMovesItUp", ("+A 1 +B 1 +C 1 +A 1 " + kWait),
                              "CBA", 'A', "A", "A:In B:Out C:Out ", "A+ B+ C+ A+ B- C- "},
                      NavCase{"BackBeforeTheDelayKeepsTheScreenBelowOn", ("+A 1 +B 5 - 1 " + kWait),
                              "A", 'A', "A", "A:In B:Out ", "A+ B+ A+ B- "},
                      NavCase{"BackOnAnEmptyStackDoesNothing", "- 1 +A 1 - - 1", "", '.', "A",
                              "A:Out ", "A+ "}),
    [](const auto& info) { return std::string(info.param.name); });

struct ValidateCase {
  const char* before;  // bottom first
  const char* after;
};

class Validation : public NavFixture, public ::testing::WithParamInterface<ValidateCase> {};

// Only a top screen listed more than once rebuilds the stack; the rest then go back in the
// order the old stack lists them from the top.
TEST_P(Validation, PutsTheTopScreenOnTopOnce) {
  // Pushed directly with no frame run, so the call below meets the duplicates exactly as written.
  for (const char name : std::string(GetParam().before))
    navigator->Push(*screens.at(name));
  navigator->ValidateStack();
  EXPECT_EQ(Stack(), GetParam().after);
}

// Traced for "CABCBA": from the top it lists A, B, C, B, A, C. A is kept for last, B and C go in
// as they are first met, and the result is "BCA". In "BABC" the top C occurs once, so the doubled
// B stays.
INSTANTIATE_TEST_SUITE_P(UINavigator, Validation,
                         ::testing::Values(ValidateCase{"", ""}, ValidateCase{"A", "A"},
                                           ValidateCase{"ABA", "BA"}, ValidateCase{"AA", "A"},
                                           ValidateCase{"ABCA", "CBA"}, ValidateCase{"ABAB", "AB"},
                                           ValidateCase{"CABCBA", "BCA"},
                                           ValidateCase{"ABACB", "CAB"},
                                           ValidateCase{"BABC", "BABC"}));

TEST_F(NavFixture, AMissingScreenIsIgnoredAndADestroyedOneLeavesTheStack) {
  emitter->NavigateToScreen(nullptr);
  Run("+A 1 +B 1");
  engine::DestroyImmediate(screens.at('B')->gameObject());
  // The helpers read through every pointer in the map, so the destroyed screen has to be taken out
  // before they are called again.
  screens.erase('B');
  // The navigator gets one frame to drop the destroyed entry and make A the top again.
  Run("1");
  EXPECT_EQ(Stack(), "A");
  EXPECT_EQ(navigator->ScreenTop()->gameObject()->Name(), "A");
  EXPECT_EQ(Active(), "A");
}

// A window template for the screens: a UIWindow on a box.
class Windows : public NavFixture {
 protected:
  Windows() {
    content.WriteResource("Popup", R"({"name": "Popup", "components": [
        {"type": "RectTransform"}, {"type": "UIWindow"}]})");
    // The resource name and the object name differ on purpose of the lookup: it is loaded as
    // "NotAWindow" although the object inside is called "Box".
    content.WriteResource("NotAWindow", R"({"name": "Box", "components": [
        {"type": "RectTransform"}]})");
    engine::GameObject* holder = world.engine.ActiveScene()->CreateGameObject("Holder");
    holder->AddComponent<engine::ui::RectTransform>();
    // The holder sits below screen A, so windows created in it belong to that screen's part of the
    // scene.
    holder->transform()->SetParent(screens.at('A')->gameObject()->transform());
    screens.at('A')->windowHolder = holder->GetComponent<engine::ui::RectTransform>();
  }
  gametest::TempContent content;
};

TEST_F(Windows, ACreatedWindowIsListedUnderTheHolderAndInitialised) {
  UIScreen& screen = *screens.at('A');
  const auto popup = engine::Resources::Load<engine::Template>("Popup");
  ASSERT_TRUE(popup);
  int inits = 0;
  UIWindow* first = screen.CreateWindow(*popup);
  ASSERT_NE(first, nullptr);
  // Added after the first window was created, so it can count only a further init of that window,
  // such as one wrongly set off by creating the second.
  first->Callbacks().OnInitUEvent().AddListener([&] { ++inits; });
  UIWindow* second = screen.CreateWindow(*popup);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(inits, 0) << "each window's own init only";
  EXPECT_EQ(first->transform()->parent(), screen.windowHolder->transform());
  ASSERT_EQ(screen.windows.size(), 2u);
  EXPECT_EQ(screen.windows[0], first);
  EXPECT_EQ(screen.windows[1], second);

  // Dismissing forgets the window but leaves it as it is; dismissing it again does nothing.
  screen.DismissWindow(first);
  screen.DismissWindow(first);
  ASSERT_EQ(screen.windows.size(), 1u);
  EXPECT_EQ(screen.windows[0], second);
  // Screen A is off in this test, so the window's own switch is read and not whether it can be
  // seen.
  EXPECT_TRUE(first->gameObject()->ActiveSelf());

  int discarded = 0;
  second->Callbacks().OnDiscardUEvent().AddListener([&] { ++discarded; });
  // A Ref turns false once its object is destroyed, so it can be tested after the frame below,
  // when the plain pointer must not be used.
  const engine::Ref<UIWindow> gone(second);
  second->Discard();
  world.engine.RunFrames(1);
  EXPECT_EQ(discarded, 1);
  EXPECT_FALSE(gone);
}

TEST_F(Windows, ATemplateWithoutAWindowIsRefusedAndLeavesNothing) {
  UIScreen& screen = *screens.at('A');
  // Counted beforehand, so that a rejected instance left behind under the holder would show as one
  // child too many.
  const size_t children = screen.windowHolder->transform()->ChildCount();
  const auto box = engine::Resources::Load<engine::Template>("NotAWindow");
  ASSERT_TRUE(box);
  EXPECT_EQ(screen.CreateWindow(*box), nullptr);
  EXPECT_TRUE(screen.windows.empty());
  EXPECT_EQ(screen.windowHolder->transform()->ChildCount(), children);
}

TEST_F(NavFixture, TogglingFiresTheWiredListsThenTheElementListeners) {
  UIScreen& screen = *screens.at('C');
  std::vector<std::string> heard;
  screen.Callbacks().OnShowUEvent().AddListener([&] { heard.push_back("wired show"); });
  screen.Callbacks().OnHideUEvent().AddListener([&] { heard.push_back("wired hide"); });
  // Notes whether the screen is already on when init is announced; the expected "init off" fixes
  // that init comes before the show.
  screen.Callbacks().OnInitUEvent().AddListener(
      [&] { heard.push_back(screen.gameObject()->ActiveSelf() ? "init on" : "init off"); });
  log.clear();
  screen.Init();  // a screen brought up shows itself
  EXPECT_TRUE(screen.gameObject()->ActiveSelf());
  screen.Toggle(false);
  EXPECT_FALSE(screen.gameObject()->ActiveSelf());
  EXPECT_EQ(heard, (std::vector<std::string>{"init off", "wired show", "wired hide"}));
  EXPECT_EQ(log, "C+ C- ");
}

}  // namespace
}  // namespace UINavSystem

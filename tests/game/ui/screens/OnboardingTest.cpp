/*
 * Tests the hands that point players at menu buttons, first one hand per button and then the
 * controller that shows hands on an overlay. The fixture builds a button, a hand and its graphic
 * in the active scene, stores the completed level count, and normally runs one frame before the
 * checks. Presses and published events then drive the hands, and results are read from active
 * flags, object references and the stored step for each key.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsManager.h"
#include "game/testkit/GameTestKit.h"
#include "game/ui/screens/OBHandUI.h"
#include "game/ui/screens/ObViewController.h"

namespace {

using GameSystem::PrefsManager;

// A menu button with a hand over it, as a menu screen places them.
class OBHandUITest : public ::testing::Test {
 protected:
  OBHandUITest() { GameEvents::Init(); }

  OBHandUI& Place(int activeAtLevel, bool showHand, int completed,
                  const std::string& prefKey = "Skins", bool frame = true) {
    // The level count and the hand's fields are all in place before the frame below runs. Passing
    // frame as false lets several hands be placed before that first frame.
    world.Store().SetInt("LevelsCleared", completed);
    engine::Scene& scene = *world.engine.ActiveScene();
    engine::GameObject* target = scene.CreateGameObject("Skins Button");
    target->AddComponent<engine::ui::RectTransform>();
    button = target->AddComponent<engine::ui::Button>();
    engine::GameObject* holder = scene.CreateGameObject("Hand");
    engine::GameObject* graphic = scene.CreateGameObject("Graphic");
    graphic->transform()->SetParent(holder->transform());
    auto* hand = holder->AddComponent<OBHandUI>();
    hand->buttonTarget = button;
    hand->activeAtLevel = activeAtLevel;
    hand->showHand = showHand;
    hand->prefKey = prefKey;
    handObject = holder;
    graphicObject = graphic;
    if (frame) world.engine.Frame();
    return *hand;
  }
  // Asks whether the object still exists, not whether it is visible: a hand that is merely
  // switched off is not gone.
  bool HandGone() { return !handObject; }

  // Declared first, so it is destroyed last, after the references into its scene.
  gametest::GameWorld world;
  // This pointer and the two references below follow the latest Place call, so a test with several
  // hands must save them after each one.
  engine::ui::Button* button = nullptr;
  engine::Ref<engine::GameObject> handObject;
  engine::Ref<engine::GameObject> graphicObject;
};

TEST_F(OBHandUITest, TooFewLevelsHideTheButtonAndTheHandGoes) {
  Place(3, true, 2);
  EXPECT_FALSE(button->gameObject()->ActiveSelf());
  EXPECT_TRUE(HandGone());
  EXPECT_FALSE(PrefsManager::IsOb("Skins"));
}

TEST_F(OBHandUITest, AnOfferedButtonPulsesItsHandUntilClickedAndNeverAgain) {
  Place(3, true, 3);
  EXPECT_TRUE(button->gameObject()->ActiveSelf());
  ASSERT_FALSE(HandGone());
  EXPECT_TRUE(graphicObject->ActiveSelf());
  // The scale is sampled at one moment of the pulse, so a change to the pulse's timing can fail
  // this check.
  world.engine.RunFrames(15);
  EXPECT_LT(graphicObject->transform()->localScale().x, 0.95f) << "the pulse squeezes it";

  button->Press();
  world.engine.Frame();
  EXPECT_TRUE(HandGone());
  EXPECT_TRUE(PrefsManager::IsOb("Skins"));

  // The next scene: the step is done, the hand goes at once and the button stays offered.
  Place(3, true, 0);
  // Zero levels is below the threshold of 3, so only the step stored by the press can keep the
  // button offered here.
  EXPECT_TRUE(HandGone());
  EXPECT_TRUE(button->gameObject()->ActiveSelf());
}

TEST_F(OBHandUITest, AnUndrawnHandStillTeachesAndALevelStartHidesIt) {
  // A threshold of -1 is met even with no levels completed.
  Place(-1, false, 0);
  ASSERT_FALSE(HandGone());
  EXPECT_FALSE(graphicObject->ActiveSelf());
  GameEvents::Publish(GameEvents::ActivityStart{});
  EXPECT_FALSE(handObject->ActiveSelf());
  // The hand is inactive by now, yet the press must still store the step and remove it.
  button->Press();
  world.engine.Frame();
  EXPECT_TRUE(PrefsManager::IsOb("Skins"));
  EXPECT_TRUE(HandGone());
}

// A returning player offered three buttons at once is shown one hand, the oldest step's, and
// the next only once that one is pressed.
TEST_F(OBHandUITest, OneHandPointsAtATimeTheOldestFirst) {
  struct Placed {
    engine::ui::Button* button;
    engine::Ref<engine::GameObject> graphic;
  };
  std::vector<Placed> placed;
  // Four completed levels meet all three thresholds. The list is out of level order on purpose:
  // the hands must come at index 1 (level 2), then 2 (level 3), not in order of creation.
  for (const auto& [level, key] : {std::pair{4, "Tricks"}, {2, "Rankings"}, {3, "Skins"}}) {
    Place(level, true, 4, key, false);
    placed.push_back({button, graphicObject});
  }
  const auto pointing = [&] {
    std::vector<int> shown;
    for (size_t i = 0; i < placed.size(); ++i) {
      // The reference is tested first because a pressed button's hand, and its graphic with it,
      // may already be destroyed.
      if (placed[i].graphic && placed[i].graphic->ActiveSelf())
        shown.push_back(static_cast<int>(i));
    }
    return shown;
  };
  world.engine.Frame();
  EXPECT_EQ(pointing(), std::vector<int>{1}) << "the rankings, offered from level 2";
  placed[1].button->Press();
  world.engine.Frame();
  EXPECT_EQ(pointing(), std::vector<int>{2});
  // A button pressed out of turn is learnt too, and its hand never comes.
  placed[0].button->Press();
  world.engine.Frame();
  EXPECT_EQ(pointing(), std::vector<int>{2});
  EXPECT_TRUE(PrefsManager::IsOb("Tricks"));
  placed[2].button->Press();
  world.engine.Frame();
  EXPECT_TRUE(pointing().empty());
}

TEST(ObViewController, AStepWithoutAHandIsAFaultOfTheScene) {
  gametest::GameWorld world;
  GameEvents::Init();
  engine::Scene& scene = *world.engine.ActiveScene();
  auto* view = scene.CreateGameObject("Overlay")->AddComponent<OBView>();
  // With a single hand, index 0 is the only valid one and ShowHand(1) is just past the end.
  view->hands.emplace_back(scene.CreateGameObject("Hand 0"));
  auto* controller = scene.CreateGameObject("Controller")->AddComponent<ObViewController>();
  controller->view = view;
  controller->Init();
  EXPECT_TRUE(view->gameObject()->ActiveSelf()) << "the overlay is up from the start";
  EXPECT_TRUE(view->hands[0]->ActiveSelf()) << "hands keep their authored state";
  EXPECT_THROW(controller->ShowHand(1), std::out_of_range);
  controller->ShowHand(0);
  // The event carries 2 while hand 0 is up, so hiding must not depend on the numbers matching.
  GameEvents::Publish(GameEvents::ButtonPressed{2});
  EXPECT_FALSE(view->hands[0]->ActiveSelf());
}

}  // namespace

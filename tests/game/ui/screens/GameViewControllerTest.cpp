/*
 * Publishes game events, taps and key presses into a test world and checks what the in-game view
 * and the onboarding hands show. The view is hidden until ActivityStart, so tests that need it
 * publish that first. A press goes out as one ButtonPressed event and locks the move buttons; the
 * tests then unlock them through the controller, in the skater's place. Time passes only when
 * frames or seconds are run, so timed effects are checked just before and just after they are due.
 * Settings held in statics are put back by the test that changes them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ScreenWorld.h"
#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Comfort.h"
#include "game/core/GameManager.h"
#include "game/ui/screens/GameViewController.h"
#include "game/ui/screens/ObViewController.h"

namespace {

using screentest::ScreenWorld;

class HudTest : public ::testing::Test {
 protected:
  // Everything here is a reference into the test world, so that member has to stay declared before
  // the others: members are initialised in the order of declaration. The list of presses keeps
  // filling while a test runs, and tests clear it between steps.
  HudTest()
      : hud(screens.Find<GameViewController>()),
        view(*hud.View()),
        hands(*screens.Find<ObViewController>().View()),
        pressed(screens.Collect<GameEvents::ButtonPressed>()) {}

  engine::ui::Button& Button(size_t i) { return *view.figureBtns.at(i); }
  // Asks the whole hierarchy, so a button that is on inside a hidden view counts as not visible.
  bool Visible(size_t i) { return Button(i).gameObject()->ActiveInHierarchy(); }
  // A hidden button may still be marked interactable, so both conditions are needed.
  bool Pressable(size_t i) { return Visible(i) && Button(i).Interactable(); }
  std::vector<bool> VisibleButtons() { return {Visible(0), Visible(1), Visible(2)}; }
  std::vector<bool> PressableButtons() { return {Pressable(0), Pressable(1), Pressable(2)}; }
  // Gives one entry per hand. There are four hands to three buttons, so expected lists for hands
  // are one longer than those for buttons.
  std::vector<bool> ShownHands() {
    std::vector<bool> shown;
    for (const auto& hand : hands.hands)
      shown.push_back(hand->ActiveSelf());
    return shown;
  }
  std::string Shown(const engine::Animator& animator) {
    return std::string(animator.GetCurrentStateName());
  }

  ScreenWorld screens;
  GameViewController& hud;
  GameView& view;
  OBView& hands;
  std::vector<GameEvents::ButtonPressed>& pressed;
};

TEST_F(HudTest, HiddenUntilTheLevelStartsAndHalfASecondAfterTheEndPoint) {
  EXPECT_FALSE(view.gameObject()->ActiveSelf());
  GameEvents::Publish(GameEvents::ActivityStart{});
  EXPECT_TRUE(view.gameObject()->ActiveSelf());

  GameEvents::Publish(GameEvents::OnFinalJump{});
  EXPECT_TRUE(view.tapTxt->gameObject()->ActiveSelf());
  GameEvents::Publish(GameEvents::ActivitySatisfied{});
  EXPECT_TRUE(view.gemSwarm->ActiveSelf());
  screens.Frames(1);
  EXPECT_EQ(Shown(*view.tapTxt->GetComponent<engine::Animator>()), "TapTextFadeOut");
  // Together with the frame above this stays just under half a second after the end point; the
  // next 0.1 s passes it.
  screens.Seconds(0.45f);
  EXPECT_TRUE(view.gameObject()->ActiveSelf());
  screens.Seconds(0.1f);
  EXPECT_FALSE(view.gameObject()->ActiveSelf());
}

// The first run: the buttons come one at a time, each with its hand, and only that one can be
// pressed; the press hides the hand and locks the buttons until the skater hands them back.
TEST_F(HudTest, EachOnboardingStepOffersOnlyItsButtonUnderItsHand) {
  GameEvents::Publish(GameEvents::OBSetup{});
  GameEvents::Publish(GameEvents::ActivityStart{});
  EXPECT_EQ(VisibleButtons(), (std::vector<bool>{false, false, false}));

  // The step number is also the button's index. Starting with 1 rather than 0 shows that the order
  // comes from the events and not from the buttons' places.
  for (int step : {1, 0, 2}) {
    SCOPED_TRACE("step " + std::to_string(step));
    pressed.clear();
    GameEvents::Publish(GameEvents::OBTriggerReached{step});
    // Four entries to match the hands; cut to three further down, the same list serves for the
    // buttons.
    std::vector<bool> only(4, false);
    only[static_cast<size_t>(step)] = true;
    EXPECT_EQ(ShownHands(), only);
    only.resize(3);
    EXPECT_EQ(PressableButtons(), only);

    // The other visible buttons refuse a finger.
    for (size_t other = 0; other < 3; ++other) {
      // In the first round no other button is visible and nothing is tapped. In the second, button
      // 1 is there to refuse, and in the third, buttons 0 and 1.
      if (static_cast<int>(other) != step && Visible(other))
        screens.Tap(*Button(other).gameObject());
    }
    EXPECT_TRUE(pressed.empty());

    screens.Tap(*Button(static_cast<size_t>(step)).gameObject());
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].index, step);
    EXPECT_EQ(ShownHands(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(PressableButtons(), (std::vector<bool>{false, false, false}));
    // What the player does when the move ends.
    hud.SetInteractableButtons(true);
  }
  EXPECT_EQ(VisibleButtons(), (std::vector<bool>{true, true, true})) << "taught buttons stay";
}

TEST_F(HudTest, AStepBeyondTheButtonsShowsItsHandAndLeavesTheButtonsAlone) {
  GameEvents::Publish(GameEvents::ActivityStart{});
  // Locked beforehand so that the step has something to disturb: had it locked or unlocked the
  // buttons, the pattern of true, true, false would be lost.
  hud.SetInteractableButton(2, false);
  GameEvents::Publish(GameEvents::OBTriggerReached{3});
  EXPECT_EQ(ShownHands(), (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(PressableButtons(), (std::vector<bool>{true, true, false}));
  // Without the onboarding set-up a step locks the visible buttons but hides none.
  GameEvents::Publish(GameEvents::OBTriggerReached{1});
  EXPECT_EQ(VisibleButtons(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(PressableButtons(), (std::vector<bool>{false, true, false}));
}

TEST_F(HudTest, APressPublishesOnceAndLocksEveryButton) {
  GameEvents::Publish(GameEvents::ActivityStart{});
  screens.Tap(*Button(2).gameObject());
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0].index, 2);
  EXPECT_EQ(PressableButtons(), (std::vector<bool>{false, false, false}));
  screens.Tap(*Button(0).gameObject());
  EXPECT_EQ(pressed.size(), 1u) << "locked until the skater unlocks";
  // With three buttons, 3 is the first index past the end and -1 the first before the start; both
  // must throw rather than touch a wrong button.
  EXPECT_THROW(hud.SetInteractableButton(3, true), std::out_of_range);
  EXPECT_THROW(hud.SetActiveStateButton(-1, true), std::out_of_range);
}

TEST_F(HudTest, CouplesSectionsAndTheFinishLineSetWhichButtonsShow) {
  GameEvents::Publish(GameEvents::ActivityStart{});
  struct Case {
    bool slingshot;
    std::vector<bool> visible;
  };
  // Without the slingshot only the middle button shows, and with it none do. In both cases nothing
  // can be pressed at the start of the section.
  for (const Case& c : {Case{false, {false, true, false}}, Case{true, {false, false, false}}}) {
    SCOPED_TRACE(c.slingshot ? "slingshot" : "button");
    GameManager::playerConfig.slingshotInput = c.slingshot;
    GameEvents::Publish(GameEvents::CouplesStart{});
    EXPECT_EQ(VisibleButtons(), c.visible);
    EXPECT_EQ(PressableButtons(), (std::vector<bool>{false, false, false}))
        << "the partner hands the throw over";
    GameEvents::Publish(GameEvents::CouplesEnd{});
    EXPECT_EQ(VisibleButtons(), (std::vector<bool>{true, true, true}));
  }
  // The configuration is static and outlives the fixture, so the slingshot setting would otherwise
  // carry over into later tests.
  GameManager::playerConfig = GameManager::PlayerConfig{};
  GameEvents::Publish(GameEvents::FinishLineReached{});
  EXPECT_EQ(VisibleButtons(), (std::vector<bool>{false, false, false}));
}

// Each grade is told apart three ways, its word, its colour and its icon, so that no player
// needs all of them; a perfect flashes the screen unless the player asked for less motion.
TEST_F(HudTest, EachGradeShowsItsOwnTextColourAndIconAndOnlyAPerfectFlashes) {
  GameEvents::Publish(GameEvents::ActivityStart{});
  struct Case {
    int grade;
    const char* state;
    bool flash;
  };
  // The sets start empty in each round, so the four grades must differ from one another both with
  // and without reduced motion.
  for (const bool reduced : {false, true}) {
    Comfort::reducedMotion = reduced;
    std::set<std::string> words;
    std::set<std::tuple<float, float, float>> colours;
    std::set<const engine::ui::Sprite*> icons;
    for (const Case& c : {Case{0, "ScaleUp", true}, Case{1, "FadeIn", false},
                          Case{2, "FadeIn", false}, Case{3, "FadeIn", false}}) {
      SCOPED_TRACE(std::to_string(c.grade) + (reduced ? " reduced motion" : ""));
      // Puts the flash back to rest before each grade; otherwise the flash of grade 0 could still
      // be the current state when grade 1 is checked.
      view.cameraFlashAnim->Play("Idle");
      GameEvents::Publish(GameEvents::ShowReaction{c.grade});
      screens.Frames(1);
      const engine::ui::Text& label = *view.reactionTxt;
      EXPECT_EQ(label.text, hud.reactions.at(static_cast<size_t>(c.grade)));
      EXPECT_TRUE(label.gameObject()->ActiveSelf());
      EXPECT_TRUE(view.reactionIcon->gameObject()->ActiveInHierarchy());
      words.insert(label.text);
      colours.insert({label.color.r, label.color.g, label.color.b});
      icons.insert(view.reactionIcon->sprite.Get());
      EXPECT_EQ(Shown(*label.GetComponent<engine::Animator>()), c.state);
      // Compares two truths, so it fails both when a due flash is missing and when one plays that
      // should not.
      EXPECT_EQ(Shown(*view.cameraFlashAnim) == "CameraFlash", c.flash && !reduced);
    }
    // A set drops duplicates, so four entries mean that no two grades share a word, and likewise
    // for the colours and icons.
    EXPECT_EQ(words.size(), 4u);
    EXPECT_EQ(colours.size(), 4u);
    EXPECT_EQ(icons.size(), 4u);
    // A missing icon would count as one distinct entry above, so null is ruled out separately.
    EXPECT_EQ(icons.count(nullptr), 0u);
  }
  // Static as well, so it is reset before the throwing call below and for the tests that follow.
  Comfort::reducedMotion = false;
  // Four grades make 3 the last valid one. The exception comes out of Publish itself, so a
  // listener's error reaches whoever published.
  EXPECT_THROW(GameEvents::Publish(GameEvents::ShowReaction{4}), std::out_of_range);
}

// The grade colours as a player with each common colour-vision deficiency sees them (full
// severity, simulated in linear light) stay clearly apart, not only for full colour vision.
TEST_F(HudTest, TheGradeColoursStayApartForTheCommonColourVisionDeficiencies) {
  using Matrix = std::array<std::array<float, 3>, 3>;
  struct Vision {
    const char* name;
    Matrix m;
  };
  // Each row gives one output channel as weights for red, green and blue. The rows add up to 1
  // within rounding, so greys stay as they are, and the first matrix changes nothing.
  const Vision visions[] = {
      {"full", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
      {"protanopia",
       {{{0.152286f, 1.052583f, -0.204868f},
         {0.114503f, 0.786281f, 0.099216f},
         {-0.003882f, -0.048116f, 1.051998f}}}},
      {"deuteranopia",
       {{{0.367322f, 0.860646f, -0.227968f},
         {0.280085f, 0.672501f, 0.047413f},
         {-0.011820f, 0.042940f, 0.968881f}}}},
      {"tritanopia",
       {{{1.255528f, -0.076749f, -0.178779f},
         {-0.078411f, 0.930809f, 0.147602f},
         {0.004733f, 0.691367f, 0.303900f}}}},
  };
  // Undoes the sRGB curve, because the matrices mix amounts of light and not display values. A
  // display value of 0.5, for instance, becomes about 0.214.
  const auto toLinear = [](float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  };
  const auto toDisplay = [](float c) {
    // Weights below 0 and above 1 can push a sum out of range: under protanopia pure green gives a
    // red of 1.052583, and pure red a blue of -0.003882. Both are brought back to what a display
    // can show.
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
  };
  // The loop below walks the colours alone, so this makes sure that each grade has one.
  ASSERT_EQ(hud.reactionColors.size(), hud.reactions.size());
  for (const Vision& vision : visions) {
    std::vector<std::array<float, 3>> seen;
    for (const engine::Color& colour : hud.reactionColors) {
      const std::array<float, 3> in{toLinear(colour.r), toLinear(colour.g), toLinear(colour.b)};
      std::array<float, 3> out{};
      for (size_t row = 0; row < 3; ++row) {
        float sum = 0.0f;
        for (size_t col = 0; col < 3; ++col)
          sum += vision.m[row][col] * in[col];
        out[row] = toDisplay(sum);
      }
      seen.push_back(out);
    }
    for (size_t a = 0; a < seen.size(); ++a) {
      // Starts after a, so each pair is measured once and no colour is compared with itself; four
      // grades make six pairs.
      for (size_t b = a + 1; b < seen.size(); ++b) {
        // Straight-line distance between the simulated colours in display values, where black and
        // white would be about 1.73 apart.
        const float apart =
            std::hypot(seen[a][0] - seen[b][0], seen[a][1] - seen[b][1], seen[a][2] - seen[b][2]);
        // A red and a green of the same weight, the classic pair, come to 0.15 under
        // deuteranopia.
        EXPECT_GT(apart, 0.2f) << vision.name << ": grades " << a << " and " << b;
      }
    }
  }
}

TEST_F(HudTest, ANewGradeRestartsTheTextsTime) {
  GameEvents::Publish(GameEvents::ActivityStart{});
  GameEvents::Publish(GameEvents::ShowReaction{1});
  screens.Seconds(0.5f);
  GameEvents::Publish(GameEvents::ShowReaction{0});
  // Now 1.2 s after the second grade. The text goes before 1.3 s are over, so with the first
  // grade's clock still running it would already be hidden here.
  screens.Seconds(1.2f);
  EXPECT_TRUE(view.reactionTxt->gameObject()->ActiveSelf()) << "1.7 s after the first";
  EXPECT_EQ(view.reactionTxt->text, hud.reactions[0]);
  screens.Seconds(0.1f);
  EXPECT_FALSE(view.reactionTxt->gameObject()->ActiveSelf());
}

TEST(MultiplierLabel, StepsUpAboveEachTenth) {
  // The fill is counted in tenths and rounded up, between 1 and 10: 0.55 is 5.5 tenths and gives
  // "6x", while an empty bar still reads "1x". The exact tenths matter because 0.1f is stored
  // slightly above 0.1, and a strict rounding up would make it "2x".
  const std::vector<std::pair<float, std::string>> cases = {
      {0.0f, "1x"},  {0.1f, "1x"}, {0.1001f, "2x"}, {0.5f, "5x"},
      {0.55f, "6x"}, {0.9f, "9x"}, {0.91f, "10x"},  {1.0f, "10x"}};
  for (const auto& [fill, label] : cases) {
    EXPECT_EQ(GameViewController::MultiplierLabel(fill), label) << fill;
  }
}

TEST_F(HudTest, TheBarFillsToItsTargetInAQuarterSecondAndCarriesItsTab) {
  GameEvents::Publish(GameEvents::ActivityStart{});
  // The width the tab travels along. Its position is the fill times this width, so a half-full bar
  // puts it in the middle.
  const float length = view.tab->ParentRect()->rect().width;
  GameEvents::Publish(GameEvents::UpdateMultPointsBar{10, 5});
  // The target is the second number over the first, here 5 / 10 = 0.5. Seven frames end part of
  // the way there, and ten more go past the quarter second.
  screens.Frames(7);
  const float midway = view.barImg->FillAmount();
  EXPECT_GT(midway, 0.0f);
  EXPECT_LT(midway, 0.5f);
  screens.Frames(10);
  EXPECT_FLOAT_EQ(view.barImg->FillAmount(), 0.5f);
  EXPECT_EQ(view.tabText->text, "5x");
  EXPECT_FLOAT_EQ(view.tab->anchoredPosition.x, 0.5f * length);

  // A new target mid-way starts from where the bar got to.
  GameEvents::Publish(GameEvents::UpdateMultPointsBar{10, 10});
  screens.Frames(5);
  // The bar was climbing from 0.5 towards 1 and now turns to 0. One frame later it must still be
  // above 0.5; a fall from the old start would already be below it.
  GameEvents::Publish(GameEvents::UpdateMultPointsBar{10, 0});
  screens.Frames(1);
  const float turned = view.barImg->FillAmount();
  EXPECT_GT(turned, 0.5f) << "it went on from the fill reached, not from the old start";
  screens.Frames(20);
  EXPECT_FLOAT_EQ(view.barImg->FillAmount(), 0.0f);
  EXPECT_EQ(view.tabText->text, "1x");
  EXPECT_FLOAT_EQ(view.tab->anchoredPosition.x, 0.0f);
}

TEST_F(HudTest, EndSpinTapsBurstGemsUnderTheFinger) {
  GameEvents::Publish(GameEvents::ActivityStart{});
  screens.Platform().Tap({300.0f, 700.0f});
  // The tap needs a frame to reach the input before the events ask for the finger's place.
  screens.Frames(1);
  GameEvents::Publish(GameEvents::EndSpinTap{});
  GameEvents::Publish(GameEvents::EndSpinTap{});
  size_t bursts = 0;
  for (size_t i = 0; i < view.gameObject()->ChildCount(); ++i) {
    // Looks at direct children of the view only. Both events arrive in the same frame, and each
    // must still leave its own burst.
    if (view.gameObject()->Child(i)->GetComponent<engine::ParticleSystem>()) ++bursts;
  }
  EXPECT_EQ(bursts, 2u);
}

}  // namespace

namespace {

// The keyboard goes through the buttons, so it meets the same locks a finger does.
TEST_F(HudTest, KeysPressTheMoveButtonsOnlyWhereAFingerCould) {
  GameEvents::Publish(GameEvents::ActivityStart{});
  struct Case {
    engine::KeyCode key;
    int move;
  };
  for (const Case& c : {Case{engine::KeyCode::LeftArrow, 0}, Case{engine::KeyCode::W, 1},
                        Case{engine::KeyCode::DownArrow, 2}, Case{engine::KeyCode::A, 0}}) {
    pressed.clear();
    screens.Platform().PressKey(c.key);
    screens.Frames(1);
    // The key is let go and a frame run, so that pressing it again below counts as a new press and
    // is refused by the lock alone.
    screens.Platform().ReleaseKey(c.key);
    screens.Frames(1);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].index, c.move);
    // Locked by the press until the skater hands the buttons back: a second key does nothing.
    screens.Platform().PressKey(c.key);
    screens.Frames(1);
    screens.Platform().ReleaseKey(c.key);
    screens.Frames(1);
    EXPECT_EQ(pressed.size(), 1u);
    hud.SetInteractableButtons(true);
  }
  GameEvents::Publish(GameEvents::OBSetup{});
  // Only button 2 is on offer after this step, while the keys tried next belong to buttons that
  // the set-up hid.
  GameEvents::Publish(GameEvents::OBTriggerReached{2});
  for (engine::KeyCode key : {engine::KeyCode::LeftArrow, engine::KeyCode::UpArrow}) {
    screens.Platform().PressKey(key);
    screens.Frames(1);
    screens.Platform().ReleaseKey(key);
  }
  screens.Frames(1);
  // The one press is left over from the last round of the loop above, as the list is not cleared
  // in between.
  EXPECT_EQ(pressed.size(), 1u) << "hidden buttons take no keys";
}

TEST_F(HudTest, SpaceTapsWhereThePointerIs) {
  GameEvents::Publish(GameEvents::ActivityStart{});
  int downs = 0;
  // Space is held through all three frames, so a pointer-down reported for as long as the key is
  // held would be counted three times.
  screens.Platform().PressKey(engine::KeyCode::Space);
  for (int i = 0; i < 3; ++i) {
    screens.Frames(1);
    if (engine::Input::GetPointerDown()) ++downs;
  }
  EXPECT_EQ(downs, 1);
  EXPECT_TRUE(pressed.empty()) << "nothing under the pointer";
}

}  // namespace

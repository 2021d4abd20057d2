/*
 * Checks the leaderboard panel, its list and the flag selector on running screens whose store was
 * filled beforehand. Earnings in the store decide the player's rank, taps and events open and move
 * the panel, and the tests read positions and sprite names back. The panel is put away by moving
 * it aside while it stays active, so position, not active state, tells open from closed. The flag
 * test builds fresh worlds to see a stored choice picked up again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/ui/collections/FlagsConfig.h"
#include "game/ui/collections/LBRow.h"
#include "game/ui/collections/Leaderboard.h"
#include "game/ui/screens/FlagSelectorController.h"
#include "game/ui/screens/FlagSelectorView.h"
#include "game/ui/screens/HomeViewController.h"
#include "game/ui/screens/LeaderboardViewController.h"

namespace {

using screentest::ScreenWorld;

// The anchored position tells whether the panel is in view: x is 0 when open and -5000 when put
// away.
glm::vec2 Placed(const LeaderboardView& view) {
  return view.gameObject()->GetComponent<engine::ui::RectTransform>()->anchoredPosition;
}

// Turns the button's sprite into a comparable name, with "(none)" standing for an image that has
// no sprite.
std::string Shown(const engine::ui::Button& button) {
  const auto* image = button.gameObject()->GetComponent<engine::ui::Image>();
  return image->sprite ? FlagsConfig::AssetName(*image->sprite) : "(none)";
}

TEST(LeaderboardScreen, TheRankingsButtonSlidesItInAndNextSlidesItAwayStillActive) {
  ScreenWorld screens(3, [](engine::Store& store) { store.SetInt("CareerEarnings", 1234); });
  LeaderboardView& board = *screens.Find<LeaderboardViewController>().View();
  EXPECT_TRUE(board.gameObject()->ActiveInHierarchy());
  EXPECT_EQ(Placed(board), glm::vec2(-5000.0f, 0.0f));
  ASSERT_EQ(Leaderboard::Entries.size(), 301u);
  // Integer division drops the remainder: (1234 - 500) / 100 is 7, so the rank is 293.
  EXPECT_EQ(board.Leaderboard()->PlayerRow()->Rank, 300 - (1234 - 500) / 100);

  screens.Tap(*screens.Find<HomeViewController>().View()->rankingsBtn->gameObject());
  EXPECT_EQ(Placed(board), glm::vec2(0.0f));
  screens.Tap(*board.btnNext->gameObject());
  EXPECT_EQ(Placed(board), glm::vec2(-5000.0f, 0.0f));
  EXPECT_TRUE(board.gameObject()->ActiveInHierarchy());
}

TEST(LeaderboardScreen, ADoubleTapOnTheListBringsThePlayerBackASingleOneDoesNot) {
  // Mid-table, so that the target is well inside the list.
  ScreenWorld screens(3, [](engine::Store& store) { store.SetInt("CareerEarnings", 15000); });
  LeaderboardView& board = *screens.Find<LeaderboardViewController>().View();
  Leaderboard& table = *board.Leaderboard();
  GameEvents::Publish(GameEvents::ShowLeaderboard{});
  screens.Seconds(0.9f);  // the opening glide ends
  engine::ui::ScrollRect& list = *table.ScrollRect();
  // Taken from the same function with the player's own rank, so the test doesn't depend on a fixed
  // scroll position.
  const float target =
      Leaderboard::ScrollTarget(table.PlayerRow()->Rank, Leaderboard::Entries.size());

  // Moves the list away from the player's row, so that a return to it can be measured.
  list.SetVerticalNormalizedPosition(0.9f);
  screens.Tap(*list.gameObject());
  // Longer than the 0.3 s burst, so this tap is settled before the next two and can't be counted
  // with them.
  screens.Seconds(0.4f);
  EXPECT_NEAR(list.VerticalNormalizedPosition(), 0.9f, 0.01f) << "one tap is not a double tap";

  screens.Tap(*list.gameObject());
  screens.Tap(*list.gameObject());
  screens.Seconds(0.3f + 0.4f);  // the burst closes, then half of the glide
  // Halfway through its time the glide is halfway along its path: with a target of 0.5 the list
  // would stand near 0.7.
  EXPECT_NEAR(list.VerticalNormalizedPosition(), (0.9f + target) / 2, 0.03f);
}

TEST(FlagSelector, AChoiceIsStoredShownAndClosesThePanelAndAnUnknownOneShowsNothing) {
  // Outlives the first world, so the chosen name can seed a later one.
  std::string stored;
  {
    ScreenWorld screens;
    FlagSelectorView& flags = *screens.Find<FlagSelectorController>().view;
    const FlagsConfig& config = *screens.Find<FlagSelectorController>().flagsConfig;
    Leaderboard& table = screens.Find<Leaderboard>();
    EXPECT_EQ(Shown(*flags.openMenuBtn), "Default");
    EXPECT_EQ(FlagsConfig::AssetName(*table.PlayerRowUI()->flag->sprite), "Default");
    // The holder has one button per configured sprite, in the same order, which is why child 2
    // below is expected to select flagSprites[2].
    EXPECT_EQ(flags.flagHolder->ChildCount(), config.flagSprites.size());
    ASSERT_GE(config.flagSprites.size(), 24u);

    GameEvents::Publish(GameEvents::ShowLeaderboard{});
    screens.Frames(2);
    EXPECT_FALSE(flags.holder->ActiveSelf());
    screens.Tap(*flags.openMenuBtn->gameObject());
    EXPECT_TRUE(flags.holder->ActiveSelf());
    screens.Tap(*flags.closeBtn->gameObject());
    EXPECT_FALSE(flags.holder->ActiveSelf());

    screens.Tap(*flags.openMenuBtn->gameObject());
    screens.Frames(2);  // the grid places the buttons
    screens.Tap(*flags.flagHolder->GetChild(2)->gameObject());
    stored = FlagsConfig::AssetName(*config.flagSprites[2]);
    EXPECT_EQ(screens.world.Store().GetString("Flag"), stored);
    EXPECT_EQ(Shown(*flags.openMenuBtn), stored);
    // Choosing a flag closes the panel without a tap on the close button.
    EXPECT_FALSE(flags.holder->ActiveSelf());
  }
  struct Case {
    std::string flag;
    std::string shown;
  };
  // The first case proves that a stored choice is restored at startup. The second stores a name
  // that matches no sprite, which leaves the image empty rather than falling back to "Default".
  for (const Case& c : {Case{stored, stored}, Case{"Atlantis", "(none)"}}) {
    SCOPED_TRACE(c.flag);
    ScreenWorld screens(3, [&](engine::Store& store) { store.SetString("Flag", c.flag); });
    EXPECT_EQ(Shown(*screens.Find<FlagSelectorController>().view->openMenuBtn), c.shown);
    // The player's row has its own image, so it is checked separately from the button.
    const engine::ui::Image& row = *screens.Find<Leaderboard>().PlayerRowUI()->flag;
    EXPECT_EQ(row.sprite ? FlagsConfig::AssetName(*row.sprite) : "(none)", c.shown);
  }
}

}  // namespace

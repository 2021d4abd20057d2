#include <gtest/gtest.h>

#include <string>

#include "ScreenWorld.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/skaters/Player.h"

namespace {

// The home screen's menu buttons as authored, each offered from a number of completed levels.
struct MenuCase {
  const char* name;
  int levels;
  const char* done;   // a step already taught before ("" for none)
  const char* shown;  // the menu buttons offered, by object name
};

class MenuButtons : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuButtons, ShowFromTheirLevelCount) {
  const MenuCase& c = GetParam();
  screentest::ScreenWorld game(c.levels, [&](engine::Store& store) {
    if (*c.done != '\0') store.SetInt(std::string("OBUI_") + c.done, 1);
  });
  std::string shown;
  for (const char* button : {"Rankings", "Settings", "Skins"}) {
    if (game.scene->Find(std::string("Canvas/Home/") + button)->ActiveSelf()) {
      shown += std::string(shown.empty() ? "" : " ") + button;
    }
  }
  EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Home, MenuButtons,
    ::testing::Values(MenuCase{"OneLevel", 1, "", "Settings"},
                      MenuCase{"TwoLevels", 2, "", "Rankings Settings"},
                      MenuCase{"ThreeLevels", 3, "", "Rankings Settings Skins"},
                      MenuCase{"ManyLevels", 12, "", "Rankings Settings Skins"},
                      // A step taught already leaves its button as the scene has it.
                      MenuCase{"TaughtBefore", 1, "Rankings", "Rankings Settings"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first scene that offers the leaderboard button grows it into place under a pointing
// hand; the next scene shows it at once, and the hand only until the button is used.
TEST(MenuButtonReveal, GrowsTheButtonTheFirstTimeOnly) {
  screentest::ScreenWorld game(2);
  engine::GameObject& ranks = *game.scene->Find("Canvas/Home/Rankings");
  EXPECT_LT(ranks.transform()->localScale().x, 0.6f);
  EXPECT_TRUE(game.scene->Find("Canvas/Home/Rankings Hand/Pointer")->ActiveInHierarchy());
  EXPECT_FALSE(game.scene->Find("Canvas/Home/Settings Hand/Pointer")->ActiveInHierarchy())
      << "the settings button is offered without a hand";
  game.Seconds(0.6f);
  EXPECT_FLOAT_EQ(ranks.transform()->localScale().x, 1.0f);

  game.scene = game.world.Enter("Game");
  game.Frames(1);
  engine::GameObject& again = *game.scene->Find("Canvas/Home/Rankings");
  EXPECT_FLOAT_EQ(again.transform()->localScale().x, 1.0f);
  ASSERT_NE(game.scene->Find("Canvas/Home/Rankings Hand"), nullptr) << "not used yet";
  game.Tap(again);
  EXPECT_EQ(game.scene->Find("Canvas/Home/Rankings Hand"), nullptr);
  EXPECT_EQ(game.world.Store().GetInt("OBUI_Rankings", 0), 1);
}

// The skins button swaps the home screen for the skins menu, whose back button swaps them back.
TEST(MenuButtonSkins, OpensTheSkinsMenuInPlaceOfHome) {
  screentest::ScreenWorld game(3, [](engine::Store& store) { store.SetInt("NewSkin", 1); });
  game.Seconds(0.6f);
  game.Tap(*game.scene->Find("Canvas/Home/Skins"));
  EXPECT_FALSE(game.scene->Find("Canvas/Home")->ActiveSelf());
  ASSERT_TRUE(game.scene->Find("Canvas/Skins Screen/Skins")->ActiveSelf());
  EXPECT_EQ(game.world.Store().GetInt("NewSkin", -1), 0);
  game.Tap(*game.scene->Find("Canvas/Skins Screen/Skins/Safe Area/Back"));
  EXPECT_TRUE(game.scene->Find("Canvas/Home")->ActiveSelf());
  EXPECT_FALSE(game.scene->Find("Canvas/Skins Screen/Skins")->ActiveSelf());
}

// Picking an owned skin in the menu puts the player in it at once, and the next level too.
TEST(MenuButtonSkins, AnOwnedSkinPickedInTheMenuIsTheSkaterOnTheIce) {
  screentest::ScreenWorld game(3, [](engine::Store& store) { store.SetInt("Skin_Mia_1", 2); });
  auto skater = [&] {
    std::string names;
    // The menu's preview is a model of a skater, switched off.
    for (const Player* player : game.scene->FindObjectsOfType<Player>()) {
      if (player->Enabled()) names += player->gameObject()->Name();
    }
    return names;
  };
  EXPECT_EQ(skater(), "Mia 0");
  game.Seconds(0.6f);
  game.Tap(*game.scene->Find("Canvas/Home/Skins"));
  game.Tap(*game.scene->Find("Canvas/Skins Screen/Skins/Safe Area/Grid")->Child(1));
  EXPECT_EQ(skater(), "Mia 1");
  game.scene = game.world.Enter("Game");
  game.Frames(2);
  EXPECT_EQ(skater(), "Mia 1");
}

}  // namespace

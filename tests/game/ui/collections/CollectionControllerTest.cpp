#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <ostream>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/serial/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiFrame.h"
#include "game/skaters/Player.h"
#include "game/ui/screens/ScreenWorld.h"

namespace {

struct MenuCase {
  const char* name;
  const char* homeButton;  // under Canvas/Home
  const char* backButton;  // under Canvas
  const char* grid;        // under Canvas
};
void PrintTo(const MenuCase& menu, std::ostream* out) {
  *out << menu.name;
}

bool ScreenCovered() {
  const glm::vec2 screen(static_cast<float>(engine::Screen::Width()),
                         static_cast<float>(engine::Screen::Height()));
  return engine::ui::EventSystem::Current()->Frame().CoversScreen(screen);
}

class CollectionMenus : public ::testing::TestWithParam<MenuCase> {};

// A collection menu hides the whole screen from the frame it opens in, so the rink behind it
// is not drawn for nothing; back home, the rink is drawn again.
TEST_P(CollectionMenus, TheMenuCoversTheScreenFromItsFirstFrameUntilItCloses) {
  screentest::ScreenWorld game(5);
  game.Frames(2);
  ASSERT_FALSE(ScreenCovered()) << "home shows the rink";

  auto* open = game.scene->Find(std::string("Canvas/Home/") + GetParam().homeButton);
  ASSERT_NE(open, nullptr);
  open->GetComponent<engine::ui::Button>()->Press();
  game.Frames(1);
  EXPECT_TRUE(ScreenCovered());

  game.scene->Find(std::string("Canvas/") + GetParam().backButton)
      ->GetComponent<engine::ui::Button>()
      ->Press();
  game.Frames(1);
  EXPECT_FALSE(ScreenCovered());
}

// Every level is a fresh scene, whose preparation unloads the assets nothing holds: the
// pictures the grid showed in the last level are still the ones it shows in the next, neither
// read nor painted again.
TEST_P(CollectionMenus, TheGridsPicturesOutlastTheNextLevelsPreparation) {
  screentest::ScreenWorld game(5);
  const auto shown = [&] {
    game.scene->Find(std::string("Canvas/Home/") + GetParam().homeButton)
        ->GetComponent<engine::ui::Button>()
        ->Press();
    game.Frames(1);
    std::set<uint64_t> ids;
    for (auto* image : game.scene->Find(std::string("Canvas/") + GetParam().grid)
                           ->GetComponentsInChildren<engine::ui::Image>(true)) {
      if (image->sprite) ids.insert(image->sprite->InstanceId());
    }
    return ids;
  };
  const std::set<uint64_t> before = shown();
  ASSERT_FALSE(before.empty());
  game.scene = game.world.Enter("Game");
  game.Frames(1);
  EXPECT_EQ(shown(), before);
}

// The first opening of a menu in a level shows the player's own skin: the skater's template is
// still loaded from the level's start, not read from disk again in the frame the menu opens.
TEST(CollectionMenuPreview, ThePlayersSkinIsStillLoadedWhenAMenuFirstShowsIt) {
  screentest::ScreenWorld game(5);
  ASSERT_NE(game.scene->FindObjectOfType<Player>(), nullptr) << "the level is prepared";
  EXPECT_TRUE(engine::Resources::IsLoaded("Skaters/Mia 0"));
}

INSTANTIATE_TEST_SUITE_P(
    Menus, CollectionMenus,
    ::testing::Values(MenuCase{"Skins", "Skins", "Skins Screen/Skins/Safe Area/Back",
                               "Skins Screen/Skins/Safe Area/Grid"},
                      MenuCase{"Tricks", "Tricks", "Tricks Screen/Tricks/Safe Area/Back",
                               "Tricks Screen/Tricks/Safe Area/Grid"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

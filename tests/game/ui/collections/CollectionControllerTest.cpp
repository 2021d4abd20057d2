#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <ostream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/serial/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFrame.h"
#include "game/skaters/Player.h"
#include "game/ui/screens/ScreenWorld.h"

namespace {

struct MenuCase {
  const char* name;
  const char* homeButton;  // under Canvas/Home
  const char* backButton;  // under Canvas
};
void PrintTo(const MenuCase& menu, std::ostream* out) {
  *out << menu.name;
}

bool ScreenCovered() {
  const glm::vec2 screen(static_cast<float>(engine::Screen::Width()),
                         static_cast<float>(engine::Screen::Height()));
  return engine::ui::EventSystem::Current()->Frame().CoversScreen(screen);
}

class CollectionMenuCover : public ::testing::TestWithParam<MenuCase> {};

// A collection menu hides the whole screen from the frame it opens in, so the rink behind it
// is not drawn for nothing; back home, the rink is drawn again.
TEST_P(CollectionMenuCover, TheMenuCoversTheScreenFromItsFirstFrameUntilItCloses) {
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

// The first opening of a menu in a level shows the player's own skin: the skater's template is
// still loaded from the level's start, not read from disk again in the frame the menu opens.
TEST(CollectionMenuPreview, ThePlayersSkinIsStillLoadedWhenAMenuFirstShowsIt) {
  screentest::ScreenWorld game(5);
  ASSERT_NE(game.scene->FindObjectOfType<Player>(), nullptr) << "the level is prepared";
  EXPECT_TRUE(engine::Resources::IsLoaded("Skaters/Mia 0"));
}

INSTANTIATE_TEST_SUITE_P(Menus, CollectionMenuCover,
                         ::testing::Values(MenuCase{"Skins", "Skins", "Skins Screen/Skins/Back"},
                                           MenuCase{"Tricks", "Tricks",
                                                    "Tricks Screen/Tricks/Back"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

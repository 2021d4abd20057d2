/*
 * Drives the home screen and the top bar through taps, typed keys and bus events, then reads back
 * the views, the stored preferences and the collected events. Most tests build a ScreenWorld,
 * seeding the store first where the starting state matters, and find the controller whose view
 * they check. Event collectors are set up before the action, and frames are run where a result
 * takes time, as the wallet label's count does. The menu button test instead wires a bare view and
 * controller by hand, and the card test measures the laid-out boxes on the canvas.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "ScreenWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/PrefsManager.h"
#include "game/core/Wallet.h"
#include "game/ui/screens/GameViewController.h"
#include "game/ui/screens/HomeViewController.h"
#include "game/ui/screens/TopBarViewController.h"
#include "game/ui/screens/UpgradeButton.h"

namespace {

using GameSystem::PrefsManager;
using screentest::ScreenWorld;

TEST(HomeScreen, ThePlayButtonStartsTheLevelOnceAndGivesWayToTheHud) {
  ScreenWorld screens;
  HomeView& home = *screens.Find<HomeViewController>().View();
  GameView& hud = *screens.Find<GameViewController>().View();
  auto& starts = screens.Collect<GameEvents::ActivityStart>();
  EXPECT_TRUE(home.gameObject()->ActiveSelf());
  EXPECT_FALSE(hud.gameObject()->ActiveSelf());

  screens.Tap(*home.startBtn->gameObject());
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_FALSE(starts[0].Activity) << "the play button names no activity";
  EXPECT_FALSE(home.gameObject()->ActiveSelf());
  EXPECT_TRUE(hud.gameObject()->ActiveSelf());

  // No tap is needed for the way back: the event alone must show the home screen again.
  GameEvents::Publish(GameEvents::ShowHome{});
  EXPECT_TRUE(home.gameObject()->ActiveSelf());
}

TEST(HomeScreen, TheLevelLabelAndTheNameComeFromTheStore) {
  struct Case {
    int completed;
    std::string storedName;
    std::string label;
    std::string shownName;
  };
  // The game manager stores "Player" for an empty name before the screens come up.
  for (const Case& c : {Case{0, "", "Level: 1", "Player"}, Case{4, "Ana", "Level: 5", "Ana"}}) {
    SCOPED_TRACE(c.label);
    // A new world for each case, because the label and the name are checked as they come up from
    // the seeded store.
    ScreenWorld screens(c.completed,
                        [&](engine::Store& store) { store.SetString("PlayerName", c.storedName); });
    HomeView& home = *screens.Find<HomeViewController>().View();
    // The label names the level to play next, one more than those completed: 0 gives "Level: 1", 4
    // gives "Level: 5".
    EXPECT_EQ(home.levelNumber->text, c.label);
    EXPECT_EQ(home.nameInput->text(), c.shownName);
  }
}

// The shipped screen carries the badge: a skater declined on the unlock screen waits, and the
// badge says so until the skins menu has been seen.
TEST(HomeScreen, TheNewSkaterBadgeShowsWhileASkaterWaits) {
  for (const bool waiting : {false, true}) {
    SCOPED_TRACE(waiting ? "a skater waits" : "none waits");
    ScreenWorld screens(3, [&](engine::Store& store) { store.SetInt("NewSkin", waiting ? 1 : 0); });
    HomeView& home = *screens.Find<HomeViewController>().View();
    ASSERT_NE(home.NewSkin(), nullptr) << "the screen names its badge";
    EXPECT_EQ(home.NewSkin()->ActiveInHierarchy(), waiting);
    // Flips the stored flag while home is already on screen, so each pass checks one direction:
    // the badge must appear or vanish on ShowHome although the screen was never hidden.
    PrefsManager::SetNewSkin(!waiting);
    GameEvents::Publish(GameEvents::ShowHome{});
    EXPECT_EQ(home.NewSkin()->ActiveInHierarchy(), !waiting) << "refreshed on the way back";
  }
}

// The designer's operations raise a stored level by one, free, and leave the screen alone.
TEST(HomeScreen, TheUpgradeOperationsRaiseTheStoredLevelOnly) {
  using Type = UpgradeConfig::UpgradeType;
  // An empty wallet: an operation that asked for payment could not raise anything here.
  ScreenWorld screens(3, [](engine::Store& store) { store.SetInt("WalletBalance", 0); });
  auto& controller = screens.Find<HomeViewController>();
  HomeView& home = *controller.View();
  auto& paid = screens.Collect<GameEvents::AddToWallet>();
  // Copies of the texts, taken before the upgrades, to compare with afterwards.
  std::vector<std::string> shown;
  for (const auto& button : home.upgradeButtons)
    shown.push_back(button->TxtLevel()->text);
  controller.UpgradeAccuracy();
  controller.Upgrade(Type::GemValue);
  controller.Upgrade(Type::GemValue);
  // Stored levels start at 1, so one call gives 2 and two calls give 3, while the type that was
  // not raised stays at 1.
  EXPECT_EQ(PrefsManager::GetUpgradeLevel(Type::Accuracy), 2);
  EXPECT_EQ(PrefsManager::GetUpgradeLevel(Type::GemValue), 3);
  EXPECT_EQ(PrefsManager::GetUpgradeLevel(Type::OfflineEarnings), 1);
  EXPECT_TRUE(paid.empty()) << "no cost";
  for (size_t i = 0; i < shown.size(); ++i)
    EXPECT_EQ(home.upgradeButtons[i]->TxtLevel()->text, shown[i]) << "no display update";
  // One more than the largest int would overflow, so the level has to stay where it is.
  PrefsManager::SetUpgradeLevel(Type::Accuracy, std::numeric_limits<int>::max());
  controller.UpgradeAccuracy();
  EXPECT_EQ(PrefsManager::GetUpgradeLevel(Type::Accuracy), std::numeric_limits<int>::max());
}

TEST(HomeScreen, AnEditedNameIsStoredAndAnnouncedEvenWhenEmpty) {
  ScreenWorld screens;
  HomeView& home = *screens.Find<HomeViewController>().View();
  auto& renamed = screens.Collect<GameEvents::PlayerNameChanged>();
  // A name with a letter outside ASCII, then an empty one, which must replace the first rather
  // than be ignored.
  for (const std::string& typed : {std::string("Zoë"), std::string()}) {
    SCOPED_TRACE(typed);
    screens.Tap(*home.nameInput->gameObject());
    // Clears the name already in the field, so that what is stored is the typed text alone.
    home.nameInput->SetText("");
    screens.Platform().TypeText(typed);
    screens.Frames(1);
    screens.Platform().PressKey(engine::KeyCode::Return);
    screens.Frames(1);
    // The key is let go in a frame of its own, so that the second pass makes a new press of
    // Return.
    screens.Platform().ReleaseKey(engine::KeyCode::Return);
    screens.Frames(1);
    EXPECT_EQ(PrefsManager::PlayerName(), typed);
    ASSERT_FALSE(renamed.empty());
    EXPECT_EQ(renamed.back().NewName, typed);
  }
  // One announcement for each of the two edits, none for the tap or the clearing.
  EXPECT_EQ(renamed.size(), 2u);
}

class TopBarTest : public ::testing::Test {
 protected:
  TopBarTest() : label(*screens.Find<TopBarViewController>().View()->gemText) {}

  // What the label showed on each of the next frames.
  std::vector<int> Shown(int frames) {
    // Entry i is the label after i + 1 frames. std::stoi throws on text that does not start with a
    // number, so this suits numeric labels only.
    std::vector<int> seen;
    for (int i = 0; i < frames; ++i) {
      screens.Frames(1);
      seen.push_back(std::stoi(label.text));
    }
    return seen;
  }

  // Must stay declared before label: members are initialised in this order, and label is bound to
  // a text inside this world.
  ScreenWorld screens;
  engine::ui::Text& label;
};

TEST_F(TopBarTest, CountsUpToTheNewBalanceOverAQuarterSecond) {
  // Lets a count begun at start-up finish, so that it cannot overwrite the number set by hand
  // below.
  screens.Frames(20);
  label.text = "10";
  GameEvents::Publish(GameEvents::UpdatedWallet{30});
  const std::vector<int> seen = Shown(18);
  EXPECT_EQ(seen.back(), 30);
  // Rises steadily, reaches 30 at the quarter second, and shows numbers between on the way.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // The count covers 20, from 10 to 30, so after one frame it must have gone less than a quarter
  // of the way.
  EXPECT_LT(seen[0], 15);
  // At least nine of the readings lie strictly between the two ends, which a label that jumped
  // would fail.
  EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](int v) { return v > 10 && v < 30; }), 8);
  // Index 14 is the fifteenth frame, a quarter second at sixty frames a second.
  EXPECT_EQ(seen[14], 30);
}

TEST_F(TopBarTest, TheLastOfSeveralUpdatesWinsAndAMidCountUpdateCarriesOn) {
  screens.Frames(20);
  label.text = "0";
  // All three arrive within one frame, before the label has moved.
  for (int balance : {50, 80, 120})
    GameEvents::Publish(GameEvents::UpdatedWallet{balance});
  screens.Frames(5);
  const int reached = std::stoi(label.text);
  GameEvents::Publish(GameEvents::UpdatedWallet{20});
  const std::vector<int> seen = Shown(20);
  // The new count runs down from the number reached. Its first frame may not rise above that, nor
  // drop straight to 20, and the old count towards 120 must not go on beside it.
  EXPECT_LE(seen[0], reached) << "from the number on screen, not from 0";
  EXPECT_GT(seen[0], 20);
  EXPECT_EQ(seen.back(), 20);
}

TEST_F(TopBarTest, ShowsTheWalletsBalanceOnceTheWalletIsUp) {
  // The test publishes no wallet event here: the balance is stored before the screens come up, and
  // the label must pick it up from the start.
  ScreenWorld again(3, [](engine::Store&) { PrefsManager::SetWalletBalance(250); });
  engine::ui::Text& shown = *again.Find<TopBarViewController>().View()->gemText;
  again.Frames(20);
  EXPECT_EQ(shown.text, "250");
}

TEST_F(TopBarTest, ANumberItCannotReadIsLeftAsItIs) {
  screens.Frames(20);
  label.text = "lots";
  // Drops what start-up logged, so the count below covers this update alone: one error for the
  // update, not one for each frame.
  screens.log.Clear();
  GameEvents::Publish(GameEvents::UpdatedWallet{5});
  screens.Frames(20);
  EXPECT_EQ(label.text, "lots");
  EXPECT_EQ(screens.log.Count(engine::LogLevel::Error), 1u);
}

}  // namespace

namespace {

// The menu buttons of a home screen that carries them: each names its menu on the bus; the
// leaderboard slides over the home screen, the other menus replace it.
TEST(HomeScreen, MenuButtonsPublishTheirMenuAndOnlyTheFullScreenOnesHideHome) {
  gametest::GameWorld world;
  GameEvents::Init();
  engine::Scene& scene = *world.engine.ActiveScene();
  auto* home = scene.CreateGameObject("Home")->AddComponent<HomeView>();
  auto button = [&](const char* name) {
    return engine::Ref<engine::ui::Button>(
        scene.CreateGameObject(name)->AddComponent<engine::ui::Button>());
  };
  home->skinsBtn = button("Skins");
  home->tricksBtn = button("Tricks");
  home->rankingsBtn = button("Rankings");
  auto* controller = scene.CreateGameObject("Controller")->AddComponent<HomeViewController>();
  controller->view = home;
  // Only three buttons are set on this view, so Init() has to cope with the play button, the name
  // field and the upgrade cards being absent.
  controller->Init();
  gametest::PublishedLog published;

  struct Case {
    engine::ui::Button* button;
    const char* record;
    bool homeStays;
  };
  for (const Case& c : {Case{home->rankingsBtn.Get(), "ShowLeaderboard", true},
                        Case{home->skinsBtn.Get(), "ShowSkinsMenu", false},
                        Case{home->tricksBtn.Get(), "ShowTricksMenu", false}}) {
    SCOPED_TRACE(c.record);
    // Shown again for each case, since the skins case leaves home hidden. The log is cleared after
    // it, so only the press is recorded.
    home->Show();
    published.names.clear();
    c.button->Press();
    // Compares the whole list, so a second event from the same press fails too.
    EXPECT_EQ(published.names, std::vector<std::string>{c.record});
    EXPECT_EQ(home->gameObject()->ActiveSelf(), c.homeStays);
  }
}

}  // namespace

namespace {

// Where a widget lies on the canvas, its box taken through every parent.
engine::ui::Rect CanvasRect(const engine::ui::RectTransform& box) {
  const engine::ui::Rect local = box.rect();
  const glm::mat3 root = box.RootMatrix();
  // The third coordinate of 1 makes the matrix apply its translation as well as its scale.
  const glm::vec2 a(root * glm::vec3(local.Min(), 1.0f));
  const glm::vec2 b(root * glm::vec3(local.Max(), 1.0f));
  // Sorted again because a mirroring scale swaps the corners. Two opposite corners describe the
  // box only while no parent turns it by an odd angle.
  return engine::ui::Rect::MinMax(glm::min(a, b), glm::max(a, b));
}

// Allows half a unit on each side for rounding: an outer box from 0 to 100 holds an inner one from
// -0.5 to 100.5.
bool Holds(const engine::ui::Rect& outer, const engine::ui::Rect& inner) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
         inner.x + inner.width <= outer.x + outer.width + 0.5f &&
         inner.y + inner.height <= outer.y + outer.height + 0.5f;
}

}  // namespace

// Each upgrade card says in words what its level buys, with every line of it inside the card
// and clear of the others, and stands on an opaque tray, so the skater behind the menu never
// shows round or between the cards.
TEST(HomeScreen, EachUpgradeCardSaysWhatItDoesOnATrayThatHidesTheSceneBehind) {
  ScreenWorld screens;
  HomeView& home = *screens.Find<HomeViewController>().View();
  ASSERT_EQ(home.upgradeButtons.size(), 3u);
  std::set<std::string> descriptions;
  for (const auto& button : home.upgradeButtons) {
    const engine::GameObject& card = *button->gameObject();
    SCOPED_TRACE(card.Name());
    const engine::ui::Rect cardRect = CanvasRect(*card.GetComponent<engine::ui::RectTransform>());
    std::vector<engine::ui::Rect> drawn;
    std::string words;
    for (engine::ui::Text* text : card.GetComponentsInChildren<engine::ui::Text>(true)) {
      // The level and cost labels are left out, so that two cards cannot count as different
      // through their numbers alone.
      if (text == button->TxtLevel() || text == button->TxtCost()) continue;
      const engine::ui::Rect box = CanvasRect(*text->rectTransform());
      // The size the text takes when laid out, which can exceed the box it was given.
      const glm::vec2 size = text->Layout().size;
      EXPECT_LE(size.x, box.width + 0.5f) << text->text << " runs out of its box";
      EXPECT_LE(size.y, box.height + 0.5f) << text->text << " runs out of its box";
      EXPECT_TRUE(Holds(cardRect, box)) << text->text << " pokes out of the card";
      // Compares with the lines before it only, which still covers each pair once.
      for (const engine::ui::Rect& other : drawn)
        EXPECT_FALSE(box.Overlaps(other)) << text->text << " lies over another line";
      drawn.push_back(box);
      words += text->text + "|";
    }
    EXPECT_GE(drawn.size(), 2u) << "a title and what it does: " << words;
    descriptions.insert(words);

    const engine::Transform& row = *card.transform()->parent();
    bool onTray = false;
    // Looks only at siblings that come before the card, since those are drawn beneath it.
    for (size_t i = 0; i < card.transform()->GetSiblingIndex(); ++i) {
      const engine::GameObject* before = row.ChildObject(i);
      const auto* image = before->GetComponent<engine::ui::Image>();
      if (image == nullptr || !before->ActiveSelf() || image->color.a < 1.0f) continue;
      // One image must hold the whole card; two that cover half each would not count.
      if (Holds(CanvasRect(*before->GetComponent<engine::ui::RectTransform>()), cardRect))
        onTray = true;
    }
    EXPECT_TRUE(onTray) << "no opaque tray under the card";
  }
  // The set merges equal texts, so two cards with the same words would leave fewer than three.
  EXPECT_EQ(descriptions.size(), 3u) << "each card its own words";
}

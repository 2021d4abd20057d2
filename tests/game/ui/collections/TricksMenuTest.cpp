/*
 * These tests run the tricks menu inside the real game scene, with the shipped catalogue, and
 * check what it shows, performs, sells and gives away. Open() builds a new game from a seeded
 * store and taps the way in from the home screen; the tests then tap buttons and read the widgets,
 * the skater model's animator, the wallet and the collected events. Expected values mostly come
 * from the configuration itself, with a few shipped names and prices written out. A second Open()
 * replaces the whole world, so nothing taken from the first may be used after it.
 */
#include "game/ui/collections/TricksViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/store/EventLog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsManager.h"
#include "game/core/Wallet.h"
#include "game/skaters/Player.h"
#include "game/ui/collections/SkinsConfig.h"
#include "game/ui/collections/SkinsViewController.h"
#include "game/ui/collections/TrickElement.h"
#include "game/ui/screens/ScreenWorld.h"
#include "kits/ads/AdPresenter.h"
#include "kits/core/AnalyticsRecorder.h"
#include "kits/core/KitHost.h"
#include "kits/mediation/MediationKit.h"
#include "kits/remoteconfig/RemoteConfig.h"

namespace {

using GameSystem::PrefsManager;
using screentest::ScreenWorld;

// The real game scene after four levels, its home screen's tricks button pressed: the shipped
// catalogue of thirteen tricks, every one available and the first of each kind owned.
class TricksMenuTest : public ::testing::Test {
 protected:
  void Open(const std::function<void(engine::Store&)>& seed = {}) {
    screens.reset();  // its engine and bus go before the next ones come
    // The seed fills the store that the new game starts from, which is how a test sets a balance
    // or an owned item beforehand.
    screens = std::make_unique<ScreenWorld>(4, seed);
    controller = &screens->Find<TricksViewController>();
    view = controller->View();
    screens->Frames(2);  // the home screen's buttons have had their first frame
    screens->Tap(*screens->scene->Find("Canvas/Home/Tricks"));
  }
  const TricksConfig& Tricks() { return *ConfigLibrary::GetConfigByType<TricksConfig>(); }
  engine::Animator& Anim() { return *controller->spawned->Anim(); }
  // Grid buttons stand in catalogue order, so a position here is also the index for GetTrick().
  TrickElement& Element(int position) {
    return *view->TricksHolder()->Child(position)->GetComponent<TrickElement>();
  }
  void Press(int position) { screens->Tap(*Element(position).gameObject()); }
  static bool Shown(const engine::Component* widget) {
    // Asks about the parents too: a widget that is active itself but sits under a hidden object
    // counts as not shown.
    return widget->gameObject()->ActiveInHierarchy();
  }
  int64_t Balance() { return Wallet::Instance()->Balance(); }

  std::unique_ptr<ScreenWorld> screens;
  TricksViewController* controller = nullptr;
  TricksView* view = nullptr;
};

TEST_F(TricksMenuTest, OpensOnEveryTrickWithThePlayersSkaterInTheMenuPose) {
  Open();
  ASSERT_TRUE(view->gameObject()->ActiveInHierarchy());
  const TricksConfig& tricks = Tricks();
  size_t active = 0;
  // Counts the active buttons and not all children, since the holder may keep inactive ones.
  for (size_t i = 0; i < view->TricksHolder()->ChildCount(); ++i)
    active += view->TricksHolder()->Child(i)->ActiveSelf() ? 1 : 0;
  // An ASSERT, because the loop below reaches into the holder once for each trick.
  ASSERT_EQ(active, static_cast<size_t>(tricks.Count()));
  for (int i = 0; i < tricks.Count(); ++i) {
    SCOPED_TRACE(tricks.GetTrick(i).name);
    EXPECT_EQ(Element(i).name->text, tricks.GetTrick(i).name);
    ASSERT_NE(Element(i).Icon()->sprite.Get(), nullptr) << "its picture is drawn";
    // Compares the sprite objects themselves, which relies on loading a path again giving the same
    // sprite.
    EXPECT_EQ(Element(i).Icon()->sprite.Get(),
              engine::Resources::Load<engine::ui::Sprite>(tricks.GetTrick(i).unlockedIcon).Get());
  }
  engine::GameObject& model = *controller->spawned->gameObject();
  EXPECT_EQ(model.transform()->parent(), view->SpawnLocation()->transform());
  EXPECT_EQ(model.Name(), "Mia 0");
  EXPECT_EQ(model.Layer(), engine::Layers::kUI);
  EXPECT_EQ(Anim().GetCurrentStateName(), "IdleMenu");
  EXPECT_TRUE(Anim().GetBool("TrickMenu"));
  EXPECT_EQ(view->SelectedSkinName()->text, "Silver Waltz") << "the skin's own title";
}

// Owned or not, a pressed trick is performed; an owned one offers the level, another its price.
// Pressing the same one again performs it again.
TEST_F(TricksMenuTest, APressedTrickIsPerformedAndOffersPlayOrItsPrice) {
  Open();
  const TricksConfig& tricks = Tricks();
  struct Case {
    int position;
    bool owned;
  };
  // Trick 1 comes twice in a row to cover the repeated press. Tricks 0 and 4 are both owned, so
  // the offer has to change from play to a price and back to play.
  for (const Case& c : {Case{0, true}, Case{1, false}, Case{1, false}, Case{4, true}}) {
    const TricksConfig::TrickData& trick = tricks.GetTrick(c.position);
    SCOPED_TRACE(trick.name);
    // Checks the shipped catalogue before the press. If the owned tricks change there, this fails
    // first and names the trick.
    ASSERT_EQ(trick.IsUnlocked(), c.owned);
    Press(c.position);
    screens->Frames(10);  // through the blend into it
    // The animator's state has the same name as the trigger that starts it, so the two have to be
    // renamed together.
    EXPECT_EQ(Anim().GetCurrentStateName(), trick.animatorTrigger) << "the trick plays";
    EXPECT_EQ(controller->trickIndex, c.position);
    EXPECT_EQ(Shown(view->StartBtn()), c.owned);
    EXPECT_EQ(Shown(view->BuyBtn()), !c.owned);
    if (!c.owned) {
      EXPECT_EQ(view->Price()->text, std::to_string(trick.price));
    }
  }
}

// The shipped button: an owned trick says so, one for sale carries its price, and the one the
// skater performs is framed; buying turns the price into the owned badge.
TEST_F(TricksMenuTest, EachButtonShowsWhetherItIsOwnedOrForSaleAndFramesTheOneShown) {
  Open([](engine::Store& store) { store.SetInt("WalletBalance", 1000); });
  // Reads one button as a short text: trick 1 gives "$300+frame" when it is for sale and on show,
  // and "OWNED+frame" once it is bought.
  const auto state = [&](int position) {
    TrickElement& element = Element(position);
    std::string shown;
    // The shipped badge is a check mark, without words.
    if (element.badge->ActiveSelf()) shown += std::string(TricksViewController::kOwned);
    // Goes through Shown() and not the label's own flag, so a price hidden along with its parent
    // is left out.
    if (Shown(element.priceText.Get())) shown += "$" + element.priceText->text;
    if (element.frame->ActiveSelf()) shown += "+frame";
    return shown;
  };
  const TricksConfig& tricks = Tricks();
  for (int i = 0; i < tricks.Count(); ++i) {
    SCOPED_TRACE(tricks.GetTrick(i).name);
    // None of the expected texts has "+frame": no button is framed until a trick has been pressed.
    EXPECT_EQ(state(i), tricks.GetTrick(i).IsUnlocked()
                            ? std::string(TricksViewController::kOwned)
                            : "$" + std::to_string(tricks.GetTrick(i).price));
  }
  Press(1);
  EXPECT_EQ(state(1), "$300+frame");
  screens->Tap(*view->BuyBtn()->gameObject());
  EXPECT_EQ(state(1), "OWNED+frame");
  Press(0);
  EXPECT_EQ(state(0), "OWNED+frame");
  EXPECT_EQ(state(1), "OWNED") << "one frame at a time";
}

TEST_F(TricksMenuTest, BuyingTakesExactlyThePriceAndTheTrickStaysOwned) {
  // One gem below the price of 300. The gem published further down brings the balance to exactly
  // the price.
  Open([](engine::Store& store) { store.SetInt("WalletBalance", 299); });
  const TricksConfig::TrickData& camel = Tricks().GetTrick(1);
  ASSERT_EQ(camel.price, 300);
  // A reference to a list that goes on filling as events are published, so it is read again after
  // each step and cleared between them.
  auto& moves = screens->Collect<GameEvents::AddToWallet>();
  Press(1);
  screens->Tap(*view->BuyBtn()->gameObject());
  EXPECT_FALSE(camel.IsUnlocked()) << "one gem short: nothing happens";
  EXPECT_TRUE(moves.empty());

  // The wallet is topped up through the same event that purchases use. The list is cleared after
  // the frame, so that this 1 does not count as a move of the purchase.
  GameEvents::Publish(GameEvents::AddToWallet{1});
  screens->Frames(1);
  moves.clear();
  screens->Tap(*view->BuyBtn()->gameObject());
  EXPECT_TRUE(camel.IsUnlocked());
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].Amount, -300);
  EXPECT_EQ(Balance(), 0);
  EXPECT_EQ(view->Coins()->text, "0");
  EXPECT_TRUE(Shown(view->StartBtn()));
  // Buying has to reach the list of animations the skaters choose from, and not just the menu's
  // own buttons.
  const std::vector<std::string> spins =
      PrefsManager::GetAvailableAnims(TricksConfig::AnimType::Spin);
  EXPECT_NE(std::find(spins.begin(), spins.end(), "CamelSpin"), spins.end())
      << "the skaters may perform it now";
  kits::AnalyticsRecorder& recorder = kits::KitHost::Require().Recorder();
  recorder.Flush();
  std::string unlocked;
  for (const engine::EventLogRecord& record : recorder.Log().ReadAll()) {
    if (record.name == "content_unlocked") unlocked = record.data;
  }
  EXPECT_NE(unlocked.find(R"("UnlockedTrickName":"Camel Spin")"), std::string::npos) << unlocked;
  EXPECT_NE(unlocked.find(R"("UnlockedTrickType":"Spin")"), std::string::npos) << unlocked;

  // A new game over what the store kept reads the purchase back.
  const std::string key = camel.Key();
  // The key and the state are copied out before Open() tears down the world they come from. Only
  // this one value is carried over, so the trick can be owned in the new game only by reading it
  // back.
  const int stored = screens->world.Store().GetInt(key, 0);
  Open([&](engine::Store& store) { store.SetInt(key, stored); });
  Press(1);
  EXPECT_TRUE(Shown(view->StartBtn()));
  EXPECT_FALSE(Shown(view->BuyBtn()));
}

TEST_F(TricksMenuTest, EachOpeningShowsTheSkinPickedSinceAndOnlyOneModel) {
  // Leo's first skin is seeded as owned (2), so the tap on it below picks it at once.
  Open([](engine::Store& store) { store.SetInt("Skin_Leo_0", 2); });
  screens->Tap(*view->BackBtn()->gameObject());
  EXPECT_FALSE(view->gameObject()->ActiveInHierarchy());
  GameEvents::Publish(GameEvents::ShowSkinsMenu{});
  screens->Frames(1);
  auto& skins = *screens->Find<SkinsViewController>().View();
  screens->Tap(*skins.NextChar()->gameObject());
  screens->Tap(*skins.SkinsHolder()->Child(0));
  GameEvents::Publish(GameEvents::ShowTricksMenu{});
  screens->Frames(2);
  // The first opening had already put a model here. A single child shows that it was replaced and
  // not joined by a second.
  ASSERT_EQ(view->SpawnLocation()->ChildCount(), 1u);
  EXPECT_EQ(view->SpawnLocation()->Child(0)->Name(), "Leo 0");
  EXPECT_EQ(view->SelectedSkinName()->text, "Night Sprint");
  EXPECT_EQ(view->SelectedSkinDescription()->text,
            ConfigLibrary::GetConfigByType<SkinsConfig>()->GetCharacter(1).GetSkin(0).description);
}

// The gift's video state is shared with the skins menu: taken there, the first one here is a
// video, and only its reward pays.
TEST_F(TricksMenuTest, AfterTheSkinsMenusFreeGiftTheGiftHereNeedsAVideo) {
  // The same key the skins menu writes when its free gift is taken; seeding it stands for that
  // visit.
  Open([](engine::Store& store) { store.SetInt("ShowGemAd", 1); });
  EXPECT_TRUE(view->AdIcon()->ActiveInHierarchy());
  kits::KitHost& host = kits::KitHost::Require();
  host.Remote().LoadText(R"({"ad_load_seconds": 0.1, "rewarded_seconds": 0.5})", "test");
  host.Mediation().InitializeSdk();
  screens->Frames(3);
  host.Mediation().Load(kits::AdFormat::Rewarded,
                        host.Mediation().UnitFor(kits::AdFormat::Rewarded));
  // Longer than the 0.1 seconds a load takes, so a video is ready before the gift is asked for.
  screens->Seconds(0.3f);
  auto& moves = screens->Collect<GameEvents::AddToWallet>();
  // Called on the controller directly, without a tap on the button.
  controller->MoreGems();
  screens->Frames(2);
  EXPECT_FALSE(view->MoreGems()->Interactable());
  EXPECT_TRUE(moves.empty()) << "no gems before the reward";
  // Longer than the 0.5 seconds of the video, so that it can be closed with its reward earned.
  screens->Seconds(0.7f);
  ASSERT_TRUE(host.Ads().Close());
  screens->Frames(2);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].Amount, 500);
  EXPECT_TRUE(view->MoreGems()->Interactable());
}

}  // namespace

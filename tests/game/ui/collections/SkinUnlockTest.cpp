/*
 * Drives the unlock screen inside a running game scene and checks what each way out of an offer
 * leaves behind. A test opens a world, optionally with seeded store values, publishes a NewUnlock
 * event, taps the claim or continue button, and then reads the widgets, the stored keys, the
 * preferences and the analytics log. A skin's stored number carries most of the outcome: 1 once it
 * has been offered, 2 once it is owned. Open has to come first, because the controller and view
 * pointers the tests share are set there. The last two tests bypass that fixture and load the
 * preview scenes in a plain GameWorld.
 */
#include "game/ui/collections/SkinUnlockViewController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/store/EventLog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/activities/ActivityManager.h"
#include "game/activities/SkateBaseActivity.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/Player.h"
#include "game/skaters/TricksConfig.h"
#include "game/ui/collections/SkinsConfig.h"
#include "game/ui/collections/SkinsViewController.h"
#include "game/ui/collections/TricksViewController.h"
#include "game/ui/screens/ScreenWorld.h"
#include "kits/ads/AdPresenter.h"
#include "kits/core/AnalyticsRecorder.h"
#include "kits/core/KitHost.h"
#include "kits/mediation/MediationKit.h"
#include "kits/publisher/AdRequest.h"
#include "kits/remoteconfig/RemoteConfig.h"

namespace {

using GameSystem::PrefsManager;
using screentest::ScreenWorld;

// The real game scene after a level, with the end screen's full unlock bar published by hand.
// The shipped catalogue: Mia, Leo and Yuna with three skins each.
class SkinUnlockTest : public ::testing::Test {
 public:
  // Builds a fresh world and points controller and view into it, so pointers kept from an earlier
  // Open are dead afterwards. The ASSERT below needs a void function, and on failure it leaves
  // only Open, not the test that called it.
  void Open(const std::function<void(engine::Store&)>& seed = {}) {
    screens.reset();  // its engine and bus go before the next ones come
    screens = std::make_unique<ScreenWorld>(3, seed);
    controller = &screens->Find<SkinUnlockViewController>();
    view = controller->View();
    ASSERT_NE(view, nullptr);
  }
  // Returns the shared configuration itself, not a copy, so a test can reshape the catalogue
  // before it publishes an unlock.
  SkinsConfig& Skins() { return *ConfigLibrary::GetConfigByType<SkinsConfig>(); }
  engine::Store& Store() { return screens->world.Store(); }

  // Pass true for a skin offer and false for a trick offer. The offer is chosen in response to
  // this event, so changes to the catalogue or the store must be made before the call.
  void Unlock(bool skin = true) {
    GameEvents::Publish(GameEvents::NewUnlock{skin});
    screens->Frames(1);
  }
  // Asks about the whole screen, while the overload below asks about one widget. Both look at the
  // hierarchy, so a widget under a hidden parent counts as hidden even if it is active itself.
  bool Shown() const { return view->gameObject()->ActiveInHierarchy(); }
  static bool Shown(const engine::Component* widget) {
    return widget->gameObject()->ActiveInHierarchy();
  }
  int SkinState(const std::string& key) { return Store().GetInt(key); }

  // Gets a rewarded video ready, or makes sure there is none: the tests pass 1.0 for a video that
  // plays and 0.0 for one that cannot be shown. Call it after Open, whose world supplies the kit
  // host, and before the claim is tapped.
  void LoadVideo(double fillRate) {
    kits::KitHost& host = kits::KitHost::Require();
    // Short times keep the test quick: loading takes 0.1 s, which the 0.2 s run at the end
    // outlasts, and a video runs 0.5 s, which the Watched case outlasts with 0.6 s.
    host.Remote().LoadText(R"({"ad_load_seconds": 0.1, "rewarded_seconds": 0.5})", "test");
    host.Mediation().InitializeSdk();
    screens->Frames(3);
    // Set before Load, so that this request is the one the rate decides.
    host.Mediation().SetFillRate(fillRate);
    host.Mediation().Load(kits::AdFormat::Rewarded,
                          host.Mediation().UnitFor(kits::AdFormat::Rewarded));
    screens->Seconds(0.2f);
  }

  // What the kits logged: the publisher's video start and end, and the progression ad events.
  std::vector<std::string> Logged() {
    kits::AnalyticsRecorder& recorder = kits::KitHost::Require().Recorder();
    // Events still waiting in the recorder have to reach the log before it is read back.
    recorder.Flush();
    std::vector<std::string> events;
    for (const engine::EventLogRecord& record : recorder.Log().ReadAll()) {
      if (record.name == "ad" || record.name == "rv_start" || record.name == "rv_end")
        events.push_back(record.name + " " + record.data);
    }
    return events;
  }
  // True when a single event holds all the parts, in any order; parts spread over two events do
  // not count. The match is by plain substring, so "Skin":1 would also be found in "Skin":12. An
  // empty log gives false.
  bool LoggedWith(const std::vector<std::string>& parts) {
    for (const std::string& event : Logged()) {
      bool all = true;
      for (const std::string& part : parts)
        all = all && event.find(part) != std::string::npos;
      if (all) return true;
    }
    return false;
  }

  // Owns the engine, the scene and everything in it; the two raw pointers below only borrow from
  // it.
  std::unique_ptr<ScreenWorld> screens;
  SkinUnlockViewController* controller = nullptr;
  SkinUnlockView* view = nullptr;
};

// One row: how far to cut the first character's skins, then the offer that must follow from it.
struct FirstOffer {
  std::string name;
  int skinsOfFirstCharacter;
  int character, skin;
  std::string key, skinName;
};

// The fixture already derives from Test, so the parameter comes in through WithParamInterface
// rather than TestWithParam, which would bring in a second Test base.
class FirstOfferTest : public SkinUnlockTest, public ::testing::WithParamInterface<FirstOffer> {};

// Only skin 0 of character 0 is owned on a fresh install; a first character of one skin sends
// the offer on to the next character.
TEST_P(FirstOfferTest, IsTheNextSkinInCatalogueOrderAndItsClaimIsFree) {
  const FirstOffer& c = GetParam();
  Open();
  Skins().availableCharacters[0].availableSkins.resize(
      static_cast<size_t>(c.skinsOfFirstCharacter));
  Unlock();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(controller->unlockedCharIndex, c.character);
  EXPECT_EQ(controller->unlockedSkinIndex, c.skin);
  // -1 means that no trick is on offer, as an unlock carries either a skin or a trick.
  EXPECT_EQ(controller->unlockedTrickIndex, -1);
  EXPECT_EQ(SkinState(c.key), 1) << "offered: available, not owned";
  EXPECT_EQ(view->UnlockText()->text, "GET\nSKATER!");
  EXPECT_EQ(view->SkinName()->text, c.skinName);
  EXPECT_EQ(view->SkinDescription()->text,
            Skins().GetCharacter(c.character).GetSkin(c.skin).description);
  EXPECT_FALSE(Shown(view->TrickArea()->transform()));
  EXPECT_FALSE(Shown(view->ContinueBtn())) << "the first offer can only be taken";
  EXPECT_FALSE(view->AdIcon()->ActiveInHierarchy());
  EXPECT_TRUE(view->UnlockBtn()->Interactable());

  // The preview: the skin's own model on the turntable, on the layer of the preview camera,
  // in its menu pose and out of play.
  engine::GameObject* preview = controller->Preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->transform()->parent(), view->SpawnLocation());
  EXPECT_EQ(preview->transform()->localPosition(), glm::vec3(0.0f));
  for (const engine::Transform* part : preview->GetComponentsInChildren<engine::Transform>(true))
    ASSERT_EQ(part->gameObject()->Layer(), engine::Layers::kUI) << part->gameObject()->Name();
  EXPECT_FALSE(preview->GetComponent<Player>()->Enabled());
  EXPECT_EQ(preview->GetComponentInChildren<engine::Animator>()->GetCurrentStateName(), "IdleMenu");

  screens->Tap(*view->UnlockBtn()->gameObject());
  EXPECT_FALSE(Shown());
  EXPECT_EQ(SkinState(c.key), 2);
  EXPECT_EQ(PrefsManager::SelectedCharacterIndex(), c.character);
  EXPECT_EQ(PrefsManager::SelectedSkinIndex(), c.skin);
  // The first claim sets this flag, and it is what turns the second offer further down into one
  // that asks for a video.
  EXPECT_TRUE(PrefsManager::ShowSkinAd());
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_FALSE(kits::KitHost::Require().Ads().Showing()) << "no video for the first";
  // The reward events are logged for the free claim too, although no video played.
  EXPECT_TRUE(LoggedWith({"rv_end", "\"RV End\":\"SkinUnlock\"",
                          "\"Character\":" + std::to_string(c.character),
                          "\"Skin\":" + std::to_string(c.skin)}));
  EXPECT_TRUE(LoggedWith({"reward_received", "SkinUnlock"}));

  Unlock();
  EXPECT_TRUE(Shown(view->ContinueBtn())) << "every later offer asks for a video";
  EXPECT_TRUE(view->AdIcon()->ActiveInHierarchy());
  // Only the pair has to differ: after character 0, skin 1, an offer of character 0, skin 2 is
  // fine.
  EXPECT_FALSE(controller->unlockedCharIndex == c.character &&
               controller->unlockedSkinIndex == c.skin)
      << "a claimed skin is not offered again";
}

// With three skins, skin 0 of character 0 is owned, so the offer is skin 1 of the same character.
// With one skin, character 0 has nothing left, so the offer is skin 0 of character 1.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, FirstOfferTest,
    ::testing::Values(FirstOffer{"ThreeSkinsFirst", 3, 0, 1, "Skin_Mia_1", "Crimson Gala"},
                      FirstOffer{"OneSkinFirst", 1, 1, 0, "Skin_Leo_0", "Night Sprint"}),
    [](const auto& info) { return info.param.name; });

TEST_F(SkinUnlockTest, TheClaimedSkinIsWhatTheNextLevelSpawnsFromTheStoredKeys) {
  Open();
  Unlock();
  screens->Tap(*view->UnlockBtn()->gameObject());
  // The next level is a fresh game scene over the same store, as after ActivityComplete.
  screens->scene = screens->world.Enter("Game");
  screens->Frames(2);
  // The cast gives null if the level started another kind of activity, which the next check
  // catches before the player is read.
  auto* skating = dynamic_cast<SkateBaseActivity*>(ActivityManager::CurrentActivity());
  ASSERT_NE(skating, nullptr);
  ASSERT_NE(skating->GetPlayer(), nullptr);
  // Character 0 with skin 1, the pair the claim stored.
  EXPECT_EQ(skating->GetPlayer()->gameObject()->Name(), "Mia 1");
  EXPECT_EQ(Store().GetInt("SelectedCharacterIndex"), 0);
  EXPECT_EQ(Store().GetInt("SelectedSkinIndex"), 1);
  EXPECT_EQ(Store().GetInt("Skin_Mia_1"), 2);
  EXPECT_EQ(Store().GetInt("ShowSkinAd"), 1);
}

// After the first claim every claim plays a video; how the video ends decides the rest.
struct VideoEnd {
  std::string name;
  double fillRate;
  // Ends the show the way the case says, once the claim has been tapped.
  std::function<void(SkinUnlockTest&)> finish;
  bool granted;
  // The ad action that must be in the log. ClosedEarly expects "clicked", which goes with the
  // click the test body makes before finish runs.
  std::string logged;
};

class PaidClaimTest : public SkinUnlockTest, public ::testing::WithParamInterface<VideoEnd> {};

TEST_P(PaidClaimTest, GrantsOnlyAWatchedVideo) {
  const VideoEnd& c = GetParam();
  // ShowSkinAd at 1 puts the player past the free first claim. The bar starts at 1.02, a value
  // that shows afterwards whether it was reset or left alone.
  Open([](engine::Store& store) {
    store.SetInt("ShowSkinAd", 1);
    store.SetFloat("SkinUnlockProgress", 1.02f);
  });
  LoadVideo(c.fillRate);
  Unlock();
  ASSERT_TRUE(Shown(view->ContinueBtn()));
  ASSERT_TRUE(view->AdIcon()->ActiveInHierarchy());
  screens->Tap(*view->UnlockBtn()->gameObject());
  EXPECT_FALSE(view->UnlockBtn()->Interactable()) << "one video per claim";
  // At a fill rate of 0 no video starts, so there is no pause to see and nothing to click; the
  // failure has already been handled and that row's finish is empty.
  if (c.fillRate > 0.0) {
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the game stands still under the video";
    kits::KitHost::Require().Ads().Click();
    EXPECT_TRUE(
        LoggedWith({"rv_start", "\"RV Start\":\"SkinUnlock\"", "\"Character\":0", "\"Skin\":1"}));
    EXPECT_TRUE(LoggedWith({"\"action\":\"show\"", "SkinUnlock"}));
  }
  // The case works on the fixture from outside the class, which is why the fixture's members are
  // public.
  c.finish(*this);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(LoggedWith({"\"action\":\"" + c.logged + "\"", "SkinUnlock"}));
  // A granted claim owns and selects the skin, empties the bar and closes the screen. Otherwise
  // the skin stays at 1, skin 0 stays selected, the bar stays at 1.02 and the screen stays open.
  EXPECT_EQ(SkinState("Skin_Mia_1"), c.granted ? 2 : 1);
  EXPECT_EQ(PrefsManager::SelectedSkinIndex(), c.granted ? 1 : 0);
  EXPECT_FLOAT_EQ(PrefsManager::SkinUnlockProgress(), c.granted ? 0.0f : 1.02f);
  EXPECT_EQ(Shown(), !c.granted);
  if (!c.granted) {
    EXPECT_FALSE(view->UnlockBtn()->Interactable()) << "no second try at the same offer";
    EXPECT_TRUE(Shown(view->ContinueBtn())) << "the way on";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PaidClaimTest,
    ::testing::Values(
        VideoEnd{"Watched", 1.0,
                 [](SkinUnlockTest& t) {
                   // Past the 0.5 s length set in LoadVideo, so the video can be closed with its
                   // reward.
                   t.screens->Seconds(0.6f);
                   ASSERT_TRUE(kits::KitHost::Require().Ads().Close());
                   t.screens->Frames(2);
                 },
                 true, "reward_received"},
        // The local network plays every video to its end; a real one lets the player close it
        // early, which the kit reports as hidden without a reward.
        VideoEnd{"ClosedEarly", 1.0,
                 [](SkinUnlockTest& t) { t.controller->VideoRequest()->hidden.Fire("rewarded"); },
                 false, "clicked"},
        VideoEnd{"FailedToDisplay", 0.0, [](SkinUnlockTest&) {}, false, "failed_show"}),
    [](const auto& info) { return info.param.name; });

TEST_F(SkinUnlockTest, DecliningLeavesTheSkinForSaleResetsTheBarAndLightsTheBadge) {
  Open([](engine::Store& store) {
    store.SetInt("ShowSkinAd", 1);
    store.SetFloat("SkinUnlockProgress", 1.02f);
  });
  Unlock();
  screens->Tap(*view->ContinueBtn()->gameObject());
  EXPECT_FALSE(Shown());
  const SkinsConfig::SkinData& declined = Skins().GetCharacter(0).GetSkin(1);
  EXPECT_TRUE(declined.IsAvailable());
  EXPECT_FALSE(declined.IsUnlocked());
  EXPECT_GT(declined.price, 0) << "bought in the skins menu at its price";
  // Declining empties the bar, whereas a video without a reward leaves it full.
  EXPECT_FLOAT_EQ(PrefsManager::SkinUnlockProgress(), 0.0f);
  EXPECT_TRUE(PrefsManager::NewSkin());
  EXPECT_EQ(PrefsManager::SelectedSkinIndex(), 0);
  EXPECT_FALSE(kits::KitHost::Require().Ads().Showing());

  Unlock();
  // The search passes over skins that are merely available, not just owned ones: skin 1 is at 1,
  // so skin 2 comes next.
  EXPECT_EQ(controller->unlockedSkinIndex, 2) << "a declined skin is not offered again";
}

TEST_F(SkinUnlockTest, WithEverySkinAvailableNothingShowsAndTheBarIsKept) {
  Open([](engine::Store& store) { store.SetFloat("SkinUnlockProgress", 1.02f); });
  // Leaves no skin to offer, so the event must change nothing: the index stays at -1 and the full
  // bar is not spent.
  Skins().AllSkinsAvailable();
  Unlock();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(controller->Preview(), nullptr);
  EXPECT_EQ(controller->unlockedCharIndex, -1);
  EXPECT_FLOAT_EQ(PrefsManager::SkinUnlockProgress(), 1.02f);
  EXPECT_FALSE(PrefsManager::NewSkin());
}

TEST_F(SkinUnlockTest, ATrickOfferNamesTheTrickUnderItsOwnHeadline) {
  Open();
  const TricksConfig& tricks = *ConfigLibrary::GetConfigByType<TricksConfig>();
  // Makes every trick available, then takes the last one back by deleting its key. That leaves
  // exactly one candidate, so the expected index is Count() - 1 whatever the size of the list.
  tricks.AllTricksAvailable();
  const int last = tricks.Count() - 1;
  const TricksConfig::TrickData& offered = tricks.GetTrick(last);
  ASSERT_FALSE(offered.IsUnlocked());
  Store().DeleteKey(offered.Key());
  Unlock(false);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(view->UnlockText()->text, "GET\nTRICK!");
  EXPECT_EQ(controller->unlockedTrickIndex, last);
  EXPECT_EQ(view->TrickName()->text, offered.name);
  EXPECT_TRUE(Shown(view->TrickArea()->transform()));
  EXPECT_FALSE(Shown(view->SkinName()));
  EXPECT_EQ(controller->Preview(), nullptr);
  EXPECT_TRUE(offered.IsAvailable());
  EXPECT_EQ(controller->VideoRequest()->placement, "TrickUnlock");

  screens->Tap(*view->UnlockBtn()->gameObject());
  EXPECT_TRUE(offered.IsUnlocked());
  EXPECT_TRUE(
      LoggedWith({"rv_end", "\"RV End\":\"TrickUnlock\"", "\"Trick\":" + std::to_string(last)}));
  EXPECT_EQ(Store().GetInt("Skin_Mia_1"), 0) << "a trick offer leaves the skins alone";
}

// The designer's scene that opens the screen without playing three levels.
TEST(UnlockPreviewScene, LoadsTheGameAndOpensItsUnlockScreen) {
  engine::LogCapture log;
  engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
  gametest::GameWorld world;
  world.Store().SetInt("LevelsCleared", 3);
  world.Enter("UnlockPreview");
  // At 60 frames a second this is 0.5 s: the game scene has replaced the preview scene, but the
  // unlock screen is still closed. The 60 frames below bring it to 1.5 s, by which time it must be
  // open.
  world.engine.RunFrames(30);
  engine::Scene* game = world.engine.ActiveScene();
  ASSERT_EQ(game->Name(), "Game");
  // The true includes inactive objects, needed because the screen is still hidden here.
  const SkinUnlockView* view = game->FindObjectOfType<SkinUnlockViewController>(true)->View();
  EXPECT_FALSE(view->gameObject()->ActiveInHierarchy()) << "not before the scene has settled";
  world.engine.RunFrames(60);
  EXPECT_TRUE(view->gameObject()->ActiveInHierarchy());
  EXPECT_EQ(world.Store().GetInt("Skin_Mia_1"), 1);
}

// The designer's looks at the two collection menus: each opens its menu once the game has
// settled, the skins one with every skin made available first.
TEST(UnlockPreviewScene, TheMenuScenesOpenTheirMenu) {
  engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
  for (const char* scene : {"SkinsPreview", "TricksPreview"}) {
    SCOPED_TRACE(scene);
    // A new world for each scene, so skins made available by the first do not show up in the store
    // of the second.
    gametest::GameWorld world;
    world.Enter(scene);
    world.engine.RunFrames(90);
    engine::Scene* game = world.engine.ActiveScene();
    ASSERT_EQ(game->Name(), "Game");
    const bool skins = std::string(scene) == "SkinsPreview";
    EXPECT_EQ(game->FindObjectOfType<SkinsViewController>(true)->View()->gameObject()->ActiveSelf(),
              skins);
    EXPECT_EQ(
        game->FindObjectOfType<TricksViewController>(true)->View()->gameObject()->ActiveSelf(),
        !skins);
    // The last skin of the last character stands for the whole catalogue: 1 after the skins scene,
    // untouched after the tricks scene.
    EXPECT_EQ(world.Store().GetInt("Skin_Yuna_2"), skins ? 1 : 0);
  }
}

}  // namespace

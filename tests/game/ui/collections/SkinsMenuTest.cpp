/*
 * These tests drive the skins menu at two depths. The fixture builds a small world by hand, with a
 * temporary content folder, a view, a controller, a wallet and a catalogue, so that prices, texts
 * and stored keys are known exactly; the last test runs the menu in the real game scene to look at
 * the previewed model. Control goes in through the ShowSkinsMenu event and button presses, and
 * comes out as widget text, active flags, stored values and the events gathered in the log.
 * Opening fills the grid, so a test sets up skins before it calls Open().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvents.h"
#include "game/core/Wallet.h"
#include "game/skaters/Player.h"
#include "game/testkit/GameTestKit.h"
#include "game/ui/collections/SkinElement.h"
#include "game/ui/collections/SkinsConfig.h"
#include "game/ui/collections/SkinsViewController.h"
#include "game/ui/screens/ScreenWorld.h"
#include "kits/ads/AdPresenter.h"
#include "kits/core/AnalyticsRecorder.h"
#include "kits/core/KitHost.h"
#include "kits/mediation/MediationKit.h"
#include "kits/remoteconfig/RemoteConfig.h"

namespace {

using Skin = SkinsConfig::SkinData;

// A catalogue of Mia (three skins) and Leo (one), a menu wired the way the scene wires it, a
// wallet, and a log of the skin changes and wallet moves the menu publishes.
class SkinsMenuTest : public ::testing::Test {
 protected:
  SkinsMenuTest() {
    GameEvents::Init();
    // The video overlay draws with the game's own sprites and font.
    std::filesystem::copy(std::filesystem::path(AXEL_ASSETS_DIR) / "Resources" / "UI",
                          content.Dir() / "Resources" / "UI",
                          std::filesystem::copy_options::recursive);
    // Each value in the SkinElement fields is the id of a component or object elsewhere in this
    // template, so an id and the field that refers to it have to change together. The two children
    // named "Label" are told apart only by their ids, "label" and "badgeLabel".
    content.WriteResource("Button", R"({"name": "Skin", "components": [
        {"type": "RectTransform"}, {"type": "Image", "id": "card"}, {"type": "Button", "id": "button"},
        {"type": "SkinElement", "fields": {"btn": "button", "name": "label", "icon": "picture",
          "card": "card", "priceTag": "tag", "priceText": "amount", "badge": "badge",
          "badgeText": "badgeLabel", "frame": "frame"}}],
      "children": [
        {"name": "Frame", "id": "frame", "components": [{"type": "RectTransform"}]},
        {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "id": "label"}]},
        {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image", "id": "picture"}]},
        {"name": "Tag", "id": "tag", "components": [{"type": "RectTransform"}], "children": [
          {"name": "Amount", "components": [{"type": "RectTransform"}, {"type": "Text", "id": "amount"}]}]},
        {"name": "Badge", "id": "badge", "components": [{"type": "RectTransform"}], "children": [
          {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "id": "badgeLabel"}]}]}]})");
    // One sprite for each skin in the catalogue below, plus the locked picture. They need no
    // fields, since Grid() compares which sprite a button holds and not how it looks.
    for (const char* icon : {"Mia 0", "Mia 1", "Mia 2", "Leo 0", "Locked"}) {
      content.WriteResource(std::string("Icons/") + icon, R"({"type": "Sprite", "fields": {}})");
    }
    // The icon name also makes the description: skin("Mia 1", 900) gives "Mia 1 outfit" and
    // "Icons/Mia 1". The title is left unset, and the menu then shows the character's name, which
    // is why the tests expect "Mia".
    auto skin = [](const char* icon, int price) {
      Skin made;
      made.description = std::string(icon) + " outfit";
      made.price = price;
      made.icon = std::string("Icons/") + icon;
      return made;
    };
    // With the 1000 gems stored below, Mia 1 at 900 can be bought, while Mia 2 at 1800 and Leo 0
    // at 1200 cost more than the wallet holds.
    config.availableCharacters = {
        {"Mia", {skin("Mia 0", 0), skin("Mia 1", 900), skin("Mia 2", 1800)}},
        {"Leo", {skin("Leo 0", 1200)}}};
    config.ConfigureSkins();
    // Written before wallet->Init(), which takes its balance from the store. A test that wants
    // another balance later has to write the key and call Init() again.
    world.Store().SetInt("WalletBalance", 1000);

    engine::Scene& scene = *world.engine.ActiveScene();
    wallet = scene.CreateGameObject("Wallet")->AddComponent<Wallet>();
    wallet->Init();
    engine::GameObject& menu = *scene.CreateGameObject("Skins");
    auto* view = menu.AddComponent<SkinsView>();
    auto button = [&](const char* name) {
      engine::GameObject* made = scene.CreateGameObject(name, &menu);
      made->AddComponent<engine::ui::RectTransform>();
      return made->AddComponent<engine::ui::Button>();
    };
    auto text = [&](const char* name) {
      engine::GameObject* made = scene.CreateGameObject(name, &menu);
      made->AddComponent<engine::ui::RectTransform>();
      return made->AddComponent<engine::ui::Text>();
    };
    view->backBtn = button("Back");
    view->startBtn = button("Start");
    view->buyBtn = button("Buy");
    // Buy starts hidden, so a test that finds it shown knows the controller did it.
    view->buyBtn->gameObject()->SetActive(false);
    view->prevChar = button("Previous");
    view->nextChar = button("Next");
    view->moreGems = button("More Gems");
    view->coins = text("Coins");
    view->price = text("Price");
    // A text that is no number, as the label holds before any skin has been priced. The test of a
    // buy without a previewed skin presses Buy while it still stands here.
    view->price->text = "{price}";
    view->selectedSkinName = text("Name");
    view->selectedSkinDescription = text("Description");
    view->skinsHolder = scene.CreateGameObject("Grid", &menu);
    view->adIcon = scene.CreateGameObject("Ad", &menu);
    controller = scene.CreateGameObject("Controller")->AddComponent<SkinsViewController>();
    // The view, the template, the locked picture and the catalogue are all handed over before
    // Init(), so it finds them filled in.
    controller->view = view;
    controller->skinElementTemplate = engine::Resources::Load<engine::Template>("Button");
    controller->lockedIcon = engine::Resources::Load<engine::ui::Sprite>("Icons/Locked");
    controller->skinsConfig = &config;
    controller->Init();
    // Both handlers append to one log, so its order is the order in which the events were
    // published. Wallet entries keep their sign: a purchase for 900 reads "wallet -900" and a gift
    // "wallet 500".
    GameEvents::Receive<GameEvents::PlayerSkinChanged>().Subscribe(
        [this](const GameEvents::PlayerSkinChanged&) { log.push_back("skin"); });
    GameEvents::Receive<GameEvents::AddToWallet>().Subscribe(
        [this](const GameEvents::AddToWallet& record) {
          log.push_back("wallet " + std::to_string(record.Amount));
        });
  }
  // The time scale is static and outlives the fixture. A video sets it to 0, and a test that stops
  // at a failed ASSERT during one would otherwise leave the next tests standing still.
  ~SkinsMenuTest() override { engine::Time::SetTimeScale(1.0f); }

  SkinsView& View() { return *controller->View(); }
  void Open() {
    GameEvents::Publish(GameEvents::ShowSkinsMenu{});
    world.engine.Frame();
  }
  // Each active grid button as its text, with "*" when it shows the locked picture.
  std::string Grid() {
    std::string grid;
    engine::GameObject& holder = *View().skinsHolder;
    for (size_t i = 0; i < holder.ChildCount(); ++i) {
      // Buttons are reused between characters: after stepping from Mia to Leo the holder still has
      // three children, two of them inactive, and those must not count.
      if (!holder.Child(i)->ActiveSelf()) continue;
      const SkinElement& element = *holder.Child(i)->GetComponent<SkinElement>();
      // The word and the star are separate checks, one of the label and one of the sprite. A
      // locked skin has to pass both to read "Locked*". Each entry ends in a space, so the
      // expected strings do too.
      grid += element.name->text + (element.Icon()->sprite == controller->lockedIcon ? "*" : "");
      grid += " ";
    }
    return grid;
  }
  // Each active grid button as the state it shows: its badge's text, its price, "locked", and
  // "+frame" when it is framed as the chosen one.
  std::string States() {
    std::string states;
    engine::GameObject& holder = *View().skinsHolder;
    for (size_t i = 0; i < holder.ChildCount(); ++i) {
      if (!holder.Child(i)->ActiveSelf()) continue;
      const SkinElement& element = *holder.Child(i)->GetComponent<SkinElement>();
      // The parts are joined without a gap, so a button that wrongly showed both a badge and a
      // price would read like "OWNED$900" and fail the comparison. A plain case is
      // "SELECTED+frame", from the badge's text and the frame.
      std::string state;
      if (element.badge->ActiveSelf()) state += element.badgeText->text;
      if (element.priceTag->ActiveSelf()) state += "$" + element.priceText->text;
      if (element.card->color == SkinElement::kLockedTint) state += "locked";
      if (element.frame->ActiveSelf()) {
        state += "+frame";
        // The frame and the card's tint have to agree, and checking it here covers each test that
        // reads the states.
        EXPECT_EQ(element.card->color, SkinElement::kChosenTint);
      }
      states += state + " ";
    }
    return states;
  }
  // The position counts the holder's children, inactive ones included. The button's Press() is
  // called directly, with no tap on the screen.
  void Press(int position) {
    View().skinsHolder->Child(position)->GetComponent<engine::ui::Button>()->Press();
  }
  bool Shown(engine::ui::Button* button) { return button->gameObject()->ActiveSelf(); }
  // A missing key reads as -1, so an expected 0 means that a 0 was really stored.
  int Stored(const char* key) { return world.Store().GetInt(key, -1); }

  // Members are built in this order and destroyed in reverse, so the content folder is there
  // before the world and is removed after it.
  gametest::TempContent content;
  gametest::GameWorld world;
  SkinsConfig config;
  // Plain pointers to components that live on objects in the scene; the fixture does not delete
  // them.
  Wallet* wallet = nullptr;
  SkinsViewController* controller = nullptr;
  std::vector<std::string> log;
};

TEST_F(SkinsMenuTest, AFreshInstallOpensOnTheFirstCharacterWithOnlyItsFirstSkin) {
  // Set to 1 so that the 0 expected after opening can only come from the menu clearing it.
  world.Store().SetInt("NewSkin", 1);
  EXPECT_FALSE(View().gameObject()->ActiveSelf());
  Open();
  EXPECT_TRUE(View().gameObject()->ActiveSelf());
  EXPECT_EQ(Grid(), "Mia Locked* Locked* ");
  EXPECT_EQ(View().selectedSkinName->text, "Mia");
  EXPECT_EQ(View().selectedSkinDescription->text, "Mia 0 outfit");
  EXPECT_EQ(View().coins->text, "1000");
  EXPECT_EQ(Stored("NewSkin"), 0);
  EXPECT_FALSE(View().adIcon->ActiveSelf());
  // -1 means that no grid button has been chosen. The preview shows Mia 0 all the same, so the
  // text on show and this index are not the same thing.
  EXPECT_EQ(controller->skinIndex, -1);
}

// Pressing grid buttons: a locked one and the previewed one change nothing; an offered one
// shows its price to buy; buying spends exactly the price; an owned one is picked for play.
TEST_F(SkinsMenuTest, TheGridPreviewsSellsAndSelects) {
  // Available means offered for sale, not owned. Without this the second button would be locked
  // like the third, and pressing it would change nothing.
  config.GetCharacter(0).GetSkin(1).SetAvailable();
  Open();
  Press(2);  // locked
  EXPECT_EQ(controller->skinIndex, -1);
  Press(1);
  EXPECT_EQ(View().selectedSkinDescription->text, "Mia 1 outfit");
  EXPECT_EQ(View().price->text, "900");
  EXPECT_TRUE(Shown(View().BuyBtn()));
  EXPECT_FALSE(Shown(View().StartBtn()));
  Press(1);  // already previewed
  EXPECT_TRUE(log.empty());

  // One gem below the price of 900, to test the boundary from below; the same purchase is tried
  // again further down with exactly 900.
  world.Store().SetInt("WalletBalance", 899);
  wallet->Init();
  View().buyBtn->Press();
  EXPECT_TRUE(log.empty()) << "too few gems: nothing happens";
  EXPECT_FALSE(config.GetCharacter(0).GetSkin(1).IsUnlocked());

  world.Store().SetInt("WalletBalance", 900);
  wallet->Init();
  View().buyBtn->Press();
  EXPECT_TRUE(config.GetCharacter(0).GetSkin(1).IsUnlocked());
  // The skin change is published before the payment, and a purchase also picks the skin for play,
  // as the stored index 1 shows.
  EXPECT_EQ(log, (std::vector<std::string>{"skin", "wallet -900"}));
  EXPECT_EQ(wallet->Balance(), 0);
  EXPECT_EQ(Stored("SelectedSkinIndex"), 1);
  EXPECT_TRUE(Shown(View().StartBtn()));
  EXPECT_FALSE(Shown(View().BuyBtn()));
  kits::AnalyticsRecorder& recorder = kits::KitHost::Require().Recorder();
  // Flushed first so that records still waiting are in the log when it is read. The loop keeps the
  // last "content_unlocked" record.
  recorder.Flush();
  std::string unlocked;
  for (const auto& record : recorder.Log().ReadAll()) {
    if (record.name == "content_unlocked") unlocked = record.data;
  }
  EXPECT_NE(unlocked.find(R"("UnlockedSkinName":"Mia")"), std::string::npos) << unlocked;
  EXPECT_NE(unlocked.find(R"("UnlockedSkinDescription":"Mia 1 outfit")"), std::string::npos);

  log.clear();
  Press(0);
  EXPECT_EQ(log, (std::vector<std::string>{"skin"}));
  EXPECT_EQ(Stored("SelectedSkinIndex"), 0);
  Open();  // the grid forgets its choice; the stored pick is already this one
  Press(0);
  // The log was not cleared after the first pick, so the same single entry shows that this second
  // press published nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"skin"}));
}

// A skin's own title names it in the grid and the preview; every button tells a skin to buy
// (with its price) from one owned, and the one chosen for play from both, as it changes.
TEST_F(SkinsMenuTest, EachButtonShowsItsTitleAndWhetherItIsForSaleOwnedOrChosen) {
  // Set before Open(), because the grid takes its labels when it is filled. The other skins keep
  // no title and go on showing the character's name or "Locked".
  config.availableCharacters[0].availableSkins[1].title = "Crimson Gala";
  config.GetCharacter(0).GetSkin(1).SetAvailable();
  Open();
  EXPECT_EQ(Grid(), "Mia Crimson Gala Locked* ");
  EXPECT_EQ(States(), "SELECTED+frame $900 locked ");
  Press(1);
  EXPECT_EQ(View().selectedSkinName->text, "Crimson Gala");
  EXPECT_EQ(States(), "SELECTED+frame $900 locked ") << "previewing picks nothing";
  // The fixture's 1000 gems cover the 900, so this purchase goes through without touching the
  // wallet.
  View().buyBtn->Press();
  EXPECT_EQ(States(), "OWNED SELECTED+frame locked ");
  Press(0);
  EXPECT_EQ(States(), "SELECTED+frame OWNED locked ");
  controller->NextCharacter();
  EXPECT_EQ(States(), "locked ") << "another character's grid frames nothing";
  // 2 is the stored state of an owned skin. The key is made of the character's name and the skin's
  // index, so changing a title does not lose a purchase.
  EXPECT_EQ(Stored("Skin_Mia_1"), 2) << "the key keeps the character's name";
}

TEST_F(SkinsMenuTest, ABuyWithoutAPreviewedSkinDoesNothing) {
  config.GetCharacter(0).GetSkin(1).SetAvailable();
  Open();
  View().buyBtn->Press();  // the price still holds its placeholder
  Press(1);
  // The label still reads 900 and the wallet holds 1000, so money would not stop the purchase
  // below. Only the forgotten choice does.
  View().nextChar->Press();  // stepping forgets the grid's choice, not the price
  View().buyBtn->Press();
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(config.GetCharacter(0).GetSkin(1).IsUnlocked());
}

TEST_F(SkinsMenuTest, CharacterStepsWrapAndReuseTheGridButtons) {
  Open();
  struct Step {
    const char* button;
    int character;
    const char* grid;
  };
  // Each step starts where the last one ended. With two characters, Next from 1 wraps to 0 and
  // Previous from 0 wraps to 1, so both ends are crossed.
  for (const Step& step :
       {Step{"Next", 1, "Locked* "}, Step{"Next", 0, "Mia Locked* Locked* "},
        Step{"Previous", 1, "Locked* "}, Step{"Previous", 0, "Mia Locked* Locked* "}}) {
    SCOPED_TRACE(std::string(step.button) + " to " + std::to_string(step.character));
    (std::string(step.button) == "Next" ? View().nextChar : View().prevChar)->Press();
    EXPECT_EQ(controller->characterIndex, step.character);
    EXPECT_EQ(Grid(), step.grid);
  }
  // Three is the most skins one character has here. Going back and forth added no fourth button.
  EXPECT_EQ(View().skinsHolder->ChildCount(), 3u);
  EXPECT_EQ(View().selectedSkinName->text, "Mia") << "stepping leaves the preview";
}

TEST_F(SkinsMenuTest, TheFirstGemGiftIsFreeAndTheNextOneNeedsAWatchedVideo) {
  Open();
  // Nothing is stored under "ShowGemAd" yet, so the 500 gems come at once. The press stores 1
  // there, and from then on a video is asked for.
  View().moreGems->Press();
  EXPECT_EQ(log, (std::vector<std::string>{"wallet 500"}));
  EXPECT_TRUE(View().adIcon->ActiveSelf());
  EXPECT_EQ(Stored("ShowGemAd"), 1);

  kits::KitHost& host = kits::KitHost::Require();
  // A load of 0.1 seconds and a video of 0.5 are short enough to finish within the 15 and 40
  // frames run below.
  host.Remote().LoadText(R"({"ad_load_seconds": 0.1, "rewarded_seconds": 0.5})", "test");
  host.Mediation().InitializeSdk();
  world.engine.RunFrames(3);
  kits::MediationKit& mediation = host.Mediation();
  // Loaded ahead of the press, so that a video is ready when the button asks for one.
  mediation.Load(kits::AdFormat::Rewarded, mediation.UnitFor(kits::AdFormat::Rewarded));
  world.engine.RunFrames(15);
  // Drops the free gift's entry, which would otherwise look just like the reward of the video.
  log.clear();
  View().moreGems->Press();
  world.engine.RunFrames(2);
  EXPECT_FALSE(View().moreGems->Interactable());
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the game stands still under the video";
  EXPECT_TRUE(log.empty()) << "no gems before the reward";
  // The video has to play on while the time scale is 0, or it could not be closed after these
  // frames.
  world.engine.RunFrames(40);
  ASSERT_TRUE(host.Ads().Close());
  world.engine.RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"wallet 500"}));
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(View().moreGems->Interactable());
}

TEST_F(SkinsMenuTest, AVideoThatFailsGivesNothingAndFreesTheButton) {
  // Skips the free gift, so the first press already asks for a video.
  world.Store().SetInt("ShowGemAd", 1);
  Open();
  kits::KitHost& host = kits::KitHost::Require();
  host.Mediation().InitializeSdk();
  world.engine.RunFrames(3);
  // With a fill rate of zero no ad is delivered, which leads the press down the failing path. The
  // clock must run and the button must work again afterwards, or the menu would be stuck.
  host.Mediation().SetFillRate(0.0);
  View().moreGems->Press();
  world.engine.RunFrames(3);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(View().moreGems->Interactable());
}

}  // namespace

// The real menu in the game scene: the model of each skin tapped replaces the last one on the
// stage its camera draws, and a reopening keeps the one on show.
TEST(SkinsMenuPreview, ShowsOneModelTheLastTappedSkinsOnThePreviewLayer) {
  // The seed marks Mia's second skin as owned (2), so tapping its button shows it without a
  // purchase.
  screentest::ScreenWorld screens(3, [](engine::Store& store) { store.SetInt("Skin_Mia_1", 2); });
  auto& controller = screens.Find<SkinsViewController>();
  SkinsView& view = *controller.View();
  // A failed ASSERT in here leaves only this lambda, and the test goes on after the call. The
  // trace names the skin whose check failed.
  const auto preview = [&](const char* skin) {
    SCOPED_TRACE(skin);
    engine::GameObject& spawn = *view.SpawnLocation();
    ASSERT_EQ(spawn.ChildCount(), 1u);
    engine::GameObject& model = *spawn.Child(0);
    EXPECT_EQ(&model, controller.Preview());
    EXPECT_EQ(model.Name(), skin);
    // The layer belongs to each object and not to the model as a whole, so the root alone would
    // not prove that the parts below it were moved too.
    for (const engine::Transform* part : model.GetComponentsInChildren<engine::Transform>(true))
      ASSERT_EQ(part->gameObject()->Layer(), engine::Layers::kUI) << part->gameObject()->Name();
    EXPECT_FALSE(model.GetComponent<Player>()->Enabled()) << "a picture, not a skater";
    EXPECT_EQ(model.GetComponentInChildren<engine::Animator>()->GetCurrentStateName(), "IdleMenu");
  };
  GameEvents::Publish(GameEvents::ShowSkinsMenu{});
  screens.Frames(2);
  preview("Mia 0");
  screens.Tap(*view.SkinsHolder()->Child(1));
  preview("Mia 1");
  // The previewed model carries a Player as well, though a disabled one. Looking up the skater on
  // the ice must not return it.
  const Player* skater = Player::OnIce(*view.gameObject()->scene());
  ASSERT_NE(skater, nullptr);
  EXPECT_NE(skater, controller.Preview()->GetComponent<Player>()) << "the skater, not its picture";
  EXPECT_EQ(view.SelectedSkinName()->text,
            controller.skinsConfig->GetCharacter(0).GetSkin(1).title);
  EXPECT_EQ(view.SelectedSkinDescription()->text,
            controller.skinsConfig->GetCharacter(0).GetSkin(1).description);

  // Closing and opening again must neither go back to Mia 0 nor add a second model, and preview()
  // checks both the name and the single child.
  view.BackBtn()->Press();
  screens.Frames(2);
  GameEvents::Publish(GameEvents::ShowSkinsMenu{});
  screens.Frames(2);
  preview("Mia 1");
}

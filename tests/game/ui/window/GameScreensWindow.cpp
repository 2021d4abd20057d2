#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputState.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Resources.h"
#include "engine/setup/StandardSystems.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/activities/ActivityManager.h"
#include "game/core/GameEvents.h"
#include "game/services/ServicesTypes.h"
#include "game/skaters/Player.h"
#include "game/testkit/GameTestKit.h"
#include "game/ui/ToggleButton.h"
#include "game/ui/collections/SkinUnlockViewController.h"
#include "game/ui/collections/SkinsViewController.h"
#include "game/ui/collections/TricksViewController.h"
#include "game/ui/screens/EndViewController.h"
#include "game/ui/screens/GameViewController.h"
#include "game/ui/screens/HomeViewController.h"
#include "game/ui/screens/MediaButton.h"
#include "game/ui/screens/PauseViewController.h"
#include "game/ui/screens/SettingsViewController.h"
#include "kits/core/KitHost.h"
#include "kits/mediation/MediationKit.h"
#include "kits/publisher/PublisherKit.h"
#include "kits/remoteconfig/RemoteConfig.h"

namespace {

struct Size {
  int width;
  int height;
};

// The game's screens drawn in a real window, at the reference size and at half of it. Set
// AXEL_SCREENS_SHOTS to a folder to keep the frames.
class GameScreensWindow : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    GameEvents::Dispose();
    engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
    gametest::RegisterTypes();
    engine::AddStandardSystems(engine, {.headless = false});
    render = engine.GetSystem<engine::RenderSystem>();
    ASSERT_NE(render, nullptr);
    ASSERT_TRUE(render->Draws()) << "no window: is there a display?";
    engine::Screen::SetResolution(GetParam().width, GetParam().height, false);
    engine.SetSceneSource(std::make_unique<engine::JsonSceneSource>());
    InstallServices(engine, {}, false);
    engine.GetStore().SetInt("LevelsCleared", 3);
    engine.GetStore().SetInt("WalletBalance", 1250);
    engine.LoadScene("Game");
    engine.RunFrames(4);
    ASSERT_EQ(engine.ActiveScene()->Name(), "Game");
  }
  void TearDown() override {
    engine::DeviceProfile::Stop();
    GameEvents::Dispose();
  }

  engine::Image Capture(const std::string& name) {
    render->CaptureNextFrame();
    engine.RunFrames(1);
    EXPECT_TRUE(render->HasCapture());
    engine::Image shot = render->LastCapture();
    if (const char* folder = std::getenv("AXEL_SCREENS_SHOTS")) {
      shot.WritePng(std::string(folder) + "/" + name + "-" + std::to_string(GetParam().width) +
                    ".png");
    }
    return shot;
  }
  // The colour low in a widget's middle (below its icon and label), in the frame's pixels.
  glm::vec4 ColourAt(const engine::Image& shot, const engine::GameObject& widget) {
    const engine::ui::Rect box = widget.GetComponent<engine::ui::RectTransform>()->rect();
    return ColourAt(shot, widget, LowMiddle(box) - glm::vec2(box.x, box.y));
  }
  // The colour at a point of a widget, from its lower left corner in canvas units.
  glm::vec4 ColourAt(const engine::Image& shot, const engine::GameObject& widget, glm::vec2 point) {
    const auto& box = *widget.GetComponent<engine::ui::RectTransform>();
    const auto& canvas = *engine.ActiveScene()->FindObjectOfType<engine::ui::Canvas>();
    const engine::ui::Rect rect = box.rect();
    // The screen's pixels to the window's, which differ while a phone is emulated.
    const glm::vec2 toWindow(
        static_cast<float>(engine::Screen::DrawableWidth()) / engine::Screen::Width(),
        static_cast<float>(engine::Screen::DrawableHeight()) / engine::Screen::Height());
    const glm::vec2 at = canvas.CanvasToScreen(engine::ui::Affine::Apply(
                             box.RootMatrix(), glm::vec2(rect.x, rect.y) + point)) *
                         toWindow;
    // The frame's rows run from the top, the canvas from the bottom.
    return shot.At(static_cast<int>(at.x), shot.height - 1 - static_cast<int>(at.y));
  }
  // Up the middle of a preview camera's picture from its foot: the violet pedestal the skater
  // stands on.
  bool PedestalIn(const engine::Image& shot, const engine::GameObject& picture) {
    const engine::ui::Rect rect = picture.GetComponent<engine::ui::RectTransform>()->rect();
    for (float y = 0.0f; y < rect.height * 0.4f; y += 4.0f) {
      const glm::vec4 c = ColourAt(shot, picture, {rect.width * 0.5f, y});
      if (c.b > 0.6f && c.b > c.g + 0.3f) return true;
    }
    return false;
  }
  static glm::vec2 LowMiddle(const engine::ui::Rect& box) {
    return {box.x + box.width * 0.5f, box.y + box.height * 0.2f};
  }
  static bool Greenish(const glm::vec4& colour) {
    return colour.g > 0.6f && colour.g > colour.r + 0.2f && colour.g > colour.b + 0.2f;
  }

  engine::Engine engine{{.fixedFrameTime = 1.0f / 60.0f, .seed = 4}};
  engine::RenderSystem* render = nullptr;
};

TEST_P(GameScreensWindow, HomeThenTheHudWithAHandAGradeAndTheBar) {
  auto& home = *engine.ActiveScene()->FindObjectOfType<HomeViewController>(true)->View();
  auto& hud = *engine.ActiveScene()->FindObjectOfType<GameViewController>(true)->View();
  EXPECT_TRUE(Greenish(ColourAt(Capture("home"), *home.startBtn->gameObject())));

  GameEvents::Publish(GameEvents::ActivityStart{});
  GameEvents::Publish(GameEvents::OBSetup{});
  GameEvents::Publish(GameEvents::OBTriggerReached{1});
  engine.RunFrames(8);
  const engine::Image hand = Capture("onboarding");
  EXPECT_TRUE(Greenish(ColourAt(hand, *hud.figureBtns[1]->gameObject())));

  GameEvents::Publish(GameEvents::ButtonPressed{1});
  GameEvents::Publish(GameEvents::CouplesEnd{});
  GameEvents::Publish(GameEvents::UpdateMultPointsBar{10, 6});
  // Every grade's icon stands out from the pale sky and ice behind it, the plainest one (a pale
  // word and ring) as much as the coloured ones.
  const char* grades[] = {"perfect", "good", "ok", "oops"};
  for (int grade = 0; grade < 4; ++grade) {
    SCOPED_TRACE(grades[grade]);
    GameEvents::Publish(GameEvents::ShowReaction{grade});
    engine.RunFrames(12);
    const engine::Image shot = Capture(std::string("grade-") + grades[grade]);
    const engine::GameObject& icon = *hud.reactionIcon->gameObject();
    const engine::ui::Rect box = icon.GetComponent<engine::ui::RectTransform>()->rect();
    const auto luminance = [](const glm::vec4& c) {
      return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    };
    // What is behind the icon: the top corners of its box, which a round icon leaves bare.
    const float behind = luminance(ColourAt(shot, icon, {2.0f, box.height - 2.0f}));
    int samples = 0;
    int standingOut = 0;
    for (float y = 0.0f; y < box.height; y += 3.0f) {
      for (float x = 0.0f; x < box.width; x += 3.0f) {
        ++samples;
        if (std::fabs(luminance(ColourAt(shot, icon, {x, y})) - behind) > 0.35f) ++standingOut;
      }
    }
    // The coloured grades stand out over an eighth of their box or more; a faint one, a fortieth.
    EXPECT_GT(static_cast<float>(standingOut), 0.08f * static_cast<float>(samples));
  }

  GameEvents::Publish(GameEvents::FinishLineReached{});
  GameEvents::Publish(GameEvents::OnFinalJump{});
  engine.RunFrames(8);
  Capture("end-spin");
}

TEST_P(GameScreensWindow, TheUnlockedSkaterTurnsOnItsPedestalOverTheScreensOwnBackdrop) {
  auto& unlock = *engine.ActiveScene()->FindObjectOfType<SkinUnlockViewController>(true)->View();
  GameEvents::Publish(GameEvents::NewUnlock{true});
  engine.RunFrames(30);
  const engine::Image shot = Capture("unlock");
  EXPECT_TRUE(Greenish(ColourAt(shot, *unlock.unlockBtn->gameObject())));

  // In the picture's top corner the camera saw nothing, and the screen's own backdrop shows
  // through instead of the camera's black.
  const engine::GameObject& preview =
      *unlock.gameObject()->GetComponentInChildren<engine::ui::RawImage>(true)->gameObject();
  EXPECT_TRUE(PedestalIn(shot, preview));
  const engine::ui::Rect rect = preview.GetComponent<engine::ui::RectTransform>()->rect();
  const glm::vec4 behind = ColourAt(shot, preview, {12.0f, rect.height - 12.0f});
  EXPECT_GT(behind.b, 0.12f) << "the deep blue backdrop, not black";
}

// A level paid out with a video needed for the bonus: the confetti is drawn by the interface,
// over the screen's backdrop (which the scene's own particles would sit under).
TEST_P(GameScreensWindow, TheEndScreenOpensUnderAFallOfConfetti) {
  engine.GetStore().SetInt("ShowCoinAd", 1);
  engine.GetStore().SetInt("ReviewShown", 1);
  auto& end = *engine.ActiveScene()->FindObjectOfType<EndViewController>(true)->View();
  GameEvents::Publish(GameEvents::ActivityStart{});
  engine.ActiveScene()->FindObjectOfType<Player>(true)->SetCanMove(false);
  // A four-digit bonus, the widest the claim button commonly shows.
  GameEvents::Publish(GameEvents::AddToWallet{400});
  GameEvents::Publish(GameEvents::UpdateMultPointsBar{10, 3});
  GameEvents::Publish(GameEvents::ActivitySatisfied{ActivityManager::CurrentActivity()});
  engine.RunFrames(90 + 24);
  const engine::Image confetti = Capture("end-confetti");
  EXPECT_TRUE(Greenish(ColourAt(confetti, *end.claimBtn->gameObject())));
  end.confettiObj->SetActive(false);
  const engine::Image plain = Capture("end-plain");
  int changed = 0;
  for (int y = 0; y < plain.height; y += 2) {
    for (int x = 0; x < plain.width; x += 2) {
      const glm::vec4 d = glm::abs(confetti.At(x, y) - plain.At(x, y));
      changed += std::max({d.r, d.g, d.b}) > 0.3f ? 1 : 0;
    }
  }
  // A hundred pieces of a few dozen pixels each, a quarter of them sampled.
  EXPECT_GT(changed, plain.width * plain.height / 400) << "confetti pixels";
  end.confettiObj->SetActive(true);
  engine.RunFrames(150);
  Capture("end-skip");
  end.nextBtn->Press();
  engine.RunFrames(50);
  Capture("end-leaderboard");
}

// The settings panel over the home screen, with the privacy button of a player the consent
// rules apply to and vibration on.
TEST_P(GameScreensWindow, TheSettingsPanelOverHome) {
  kits::KitHost& kits = kits::KitHost::Install(engine);
  kits.Remote().Set(kits::PublisherKit::kConsentRegion, "DE");
  kits.Mediation().InitializeSdk();
  for (int frame = 0; frame < 600 && !kits.Publisher().IsInitialized(); ++frame)
    engine.Frame();
  kits.Publisher().SetConsent(true);
  engine.LoadScene("Game");
  engine.RunFrames(40);  // the menu buttons' first reveal is over
  engine::Scene& scene = *engine.ActiveScene();
  EXPECT_TRUE(scene.Find("Canvas/Home/Settings")->ActiveInHierarchy());
  scene.Find("Canvas/Home/Settings")->GetComponent<engine::ui::Button>()->Press();
  engine.RunFrames(20);  // the switch has slid over
  const engine::Image shot = Capture("settings");
  const auto& view = *scene.FindObjectOfType<SettingsViewController>(true)->View();
  EXPECT_TRUE(view.BtnPrivacy()->gameObject()->ActiveInHierarchy());
  EXPECT_TRUE(Greenish(ColourAt(shot, *view.ToggleVibration()->gameObject())));
  const engine::GameObject& media = *scene.FindObjectOfType<MediaButton>(true)->gameObject();
  const glm::vec4 globe = ColourAt(shot, media, {20.0f, 65.0f});  // the disc, left of the globe
  EXPECT_GT(globe.b, globe.g + 0.2f) << "the violet media button";
}

// A level paused mid-run, its panel over the ice and then the count back into play.
TEST_P(GameScreensWindow, TheLevelPausedThenCountingBackIn) {
  GameEvents::Publish(GameEvents::ActivityStart{});
  engine.RunFrames(60);
  auto& pause = *engine.ActiveScene()->FindObjectOfType<PauseViewController>(true);
  pause.Pause();
  engine.RunFrames(2);
  const engine::Image paused = Capture("pause");
  const glm::vec4 resume = ColourAt(paused, *pause.View()->btnResume->gameObject());
  EXPECT_GT(resume.b, resume.g + 0.2f) << "the violet resume button";
  pause.Resume();
  engine.RunFrames(2);
  Capture("pause-count");
  EXPECT_TRUE(pause.View()->txtCountdown->gameObject()->ActiveInHierarchy());
}

// A phone that renders at half its resolution still shows its whole interface across the
// window, not a quarter of it: the start button is green out to its right-hand side.
TEST_P(GameScreensWindow, APhoneAtHalfResolutionShowsItsWholeInterface) {
  engine::DeviceProfile::Find("android-1080")->Start();
  ASSERT_TRUE(engine::Screen::SetResolution(540, 960, true));
  engine.RunFrames(30);
  auto& home = *engine.ActiveScene()->FindObjectOfType<HomeViewController>(true)->View();
  const engine::GameObject& start = *home.startBtn->gameObject();
  const engine::ui::Rect box = start.GetComponent<engine::ui::RectTransform>()->rect();
  const engine::Image shot = Capture("home-half-resolution");
  for (const float across : {0.25f, 0.75f}) {
    EXPECT_TRUE(Greenish(ColourAt(shot, start, {box.width * across, box.height * 0.2f}))) << across;
  }
}

// Home with every menu button it offers after three levels, then the skins menu it opens with
// an offered skin chosen for buying and previewed.
TEST_P(GameScreensWindow, TheHomeMenuButtonsAndTheSkinsMenu) {
  engine::Scene& scene = *engine.ActiveScene();
  engine.RunFrames(40);  // the first reveal of the buttons is over
  Capture("home-menu");
  for (const char* button : {"Rankings", "Settings", "Skins"}) {
    EXPECT_TRUE(scene.Find(std::string("Canvas/Home/") + button)->ActiveInHierarchy()) << button;
  }
  engine.GetStore().SetInt("Skin_Mia_1", 1);
  scene.Find("Canvas/Home/Skins")->GetComponent<engine::ui::Button>()->Press();
  engine.RunFrames(3);
  auto& skins = *scene.FindObjectOfType<SkinsViewController>(true)->View();
  ASSERT_TRUE(skins.gameObject()->ActiveInHierarchy());
  skins.SkinsHolder()->Child(1)->GetComponent<engine::ui::Button>()->Press();
  engine.RunFrames(3);
  // Its camera draws the chosen skin on a pedestal of its own, not the unlock screen's.
  const engine::Image shot = Capture("skins");
  EXPECT_TRUE(PedestalIn(
      shot, *skins.gameObject()->GetComponentInChildren<engine::ui::RawImage>(true)->gameObject()));
  EXPECT_TRUE(skins.BuyBtn()->gameObject()->ActiveInHierarchy());
  EXPECT_EQ(skins.Price()->text, "900");
}

// A skater declined on the unlock screen waits: the red badge on the skins button says so.
TEST_P(GameScreensWindow, HomeWithANewSkaterWaiting) {
  engine.GetStore().SetInt("NewSkin", 1);
  engine.LoadScene("Game");
  engine.RunFrames(40);  // the first reveal of the buttons is over
  auto& home = *engine.ActiveScene()->FindObjectOfType<HomeViewController>(true)->View();
  ASSERT_NE(home.NewSkin(), nullptr);
  ASSERT_TRUE(home.NewSkin()->ActiveInHierarchy());
  const engine::Image shot = Capture("home-new-skater");
  const glm::vec4 badge = ColourAt(shot, *home.NewSkin());
  EXPECT_TRUE(badge.r > 0.7f && badge.g < 0.4f && badge.b < 0.4f) << "red, on top of the button";
}

// Four levels in, the tricks button has joined home; its menu with a trick being performed.
TEST_P(GameScreensWindow, TheTricksMenuPerformsAPressedTrick) {
  engine.GetStore().SetInt("LevelsCleared", 4);
  engine.LoadScene("Game");
  engine.RunFrames(40);
  engine::Scene& scene = *engine.ActiveScene();
  ASSERT_TRUE(scene.Find("Canvas/Home/Tricks")->ActiveInHierarchy());
  Capture("home-tricks");
  scene.Find("Canvas/Home/Tricks")->GetComponent<engine::ui::Button>()->Press();
  engine.RunFrames(3);
  auto& tricks = *scene.FindObjectOfType<TricksViewController>(true)->View();
  ASSERT_TRUE(tricks.gameObject()->ActiveInHierarchy());
  tricks.TricksHolder()->Child(2)->GetComponent<engine::ui::Button>()->Press();
  engine.RunFrames(40);
  const engine::Image shot = Capture("tricks");
  EXPECT_TRUE(PedestalIn(
      shot,
      *tricks.gameObject()->GetComponentInChildren<engine::ui::RawImage>(true)->gameObject()));
  EXPECT_TRUE(tricks.BuyBtn()->gameObject()->ActiveInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Sizes, GameScreensWindow,
                         ::testing::Values(Size{1080, 1920}, Size{540, 960}),
                         [](const auto& info) { return std::to_string(info.param.width); });

}  // namespace

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ScreenWorld.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Comfort.h"
#include "game/skaters/Vibrations.h"
#include "game/ui/ToggleButton.h"
#include "game/ui/screens/MediaButton.h"
#include "game/ui/screens/SettingsView.h"
#include "game/ui/screens/SettingsViewController.h"
#include "kits/core/KitHost.h"
#include "kits/dialogs/Dialogs.h"
#include "kits/mediation/MediationKit.h"
#include "kits/publisher/PublisherKit.h"
#include "kits/remoteconfig/RemoteConfig.h"

namespace {

constexpr const char* kVibrationKey = "SettingVibration";

// Brings the publisher kit up before the scene starts, as the boot scene does.
void StartKits(kits::KitHost& kits) {
  kits.Mediation().InitializeSdk();
  for (int frame = 0; frame < 600 && !kits.Publisher().IsInitialized(); ++frame) {
    engine::Engine::Current()->Frame();
  }
}

// The real game scene with the settings panel as authored. The haptics switch lives for the
// process, so each test starts it at the value a test would least expect to find.
class SettingsTest : public ::testing::Test {
 protected:
  ~SettingsTest() override { Vibrations::canVibrate = true; }

  SettingsView& View() { return *game->Find<SettingsViewController>().View(); }
  ToggleButton& Switch() { return *View().ToggleVibration(); }
  bool Shown(const char* path) {
    const engine::GameObject* object = game->scene->Find(path);
    return object != nullptr && object->ActiveInHierarchy();
  }
  std::optional<int> StoredVibration() {
    engine::Store& store = game->world.Store();
    if (!store.HasKey(kVibrationKey)) return std::nullopt;
    return store.GetInt(kVibrationKey, -1);
  }

  std::optional<screentest::ScreenWorld> game;
};

TEST_F(SettingsTest, AFirstLaunchTurnsVibrationOnAndStoresIt) {
  Vibrations::canVibrate = false;
  game.emplace(3);
  EXPECT_EQ(StoredVibration(), 1);
  EXPECT_TRUE(Vibrations::canVibrate);
  EXPECT_TRUE(Switch().State());
  EXPECT_FALSE(View().gameObject()->ActiveSelf()) << "the panel waits for its button";
}

// Off, set from the panel, holds in the next scene from its first frame: the panel is still
// hidden then, and the haptics are already off.
TEST_F(SettingsTest, TheSwitchFlipsFromThePanelAndItsStateOutlivesTheScene) {
  game.emplace(3);
  game->Tap(*game->scene->Find("Canvas/Home/Settings"));
  ASSERT_TRUE(View().gameObject()->ActiveSelf());
  game->Tap(*Switch().gameObject());
  EXPECT_FALSE(Switch().State());
  EXPECT_FALSE(Vibrations::canVibrate);
  EXPECT_EQ(StoredVibration(), 0);
  game->Tap(*game->scene->Find("Canvas/Settings Screen/Settings/Panel/Close"));
  EXPECT_FALSE(View().gameObject()->ActiveSelf());

  Vibrations::canVibrate = true;
  game->scene = game->world.Enter("Game");
  EXPECT_FALSE(Vibrations::canVibrate) << "applied while the scene is made";
  EXPECT_FALSE(Switch().State());
  EXPECT_EQ(StoredVibration(), 0);
  game->Seconds(0.5f);
  EXPECT_EQ(Switch().bgImage->sprite.Get(), Switch().sprOff.Get());
  EXPECT_FLOAT_EQ(Switch().slider->Value(), 0.0f);
}

// The comfort switches: what each acts on, read the way the rest of the game reads it.
struct ComfortCase {
  const char* name;
  const char* key;
  const char* row;  // below the panel
  bool byDefault;
  bool (*applied)();  // whether what it switches is on right now
};

class ComfortSwitch : public SettingsTest, public ::testing::WithParamInterface<ComfortCase> {
 protected:
  ~ComfortSwitch() override {
    engine::Audio::SetBusMuted(engine::AudioBus::Effects, false);
    engine::Audio::SetBusMuted(engine::AudioBus::Music, false);
    Comfort::reducedMotion = false;
  }
  ToggleButton& Switch() {
    const std::string path =
        std::string("Canvas/Settings Screen/Settings/Panel/") + GetParam().row + "/Switch";
    return *game->scene->Find(path)->GetComponent<ToggleButton>();
  }
  std::optional<int> Stored() {
    engine::Store& store = game->world.Store();
    if (!store.HasKey(GetParam().key)) return std::nullopt;
    return store.GetInt(GetParam().key, -1);
  }
  // The opposite of what the switch is about to find, so only the setting can put it right.
  void Disturb(bool expected) {
    engine::Audio::SetBusMuted(engine::AudioBus::Effects, expected);
    engine::Audio::SetBusMuted(engine::AudioBus::Music, expected);
    Comfort::reducedMotion = !expected;
  }
};

TEST_P(ComfortSwitch, AFirstLaunchAppliesTheDefaultAndStoresIt) {
  const ComfortCase& c = GetParam();
  Disturb(c.byDefault);
  game.emplace(3);
  EXPECT_EQ(c.applied(), c.byDefault);
  EXPECT_EQ(Switch().State(), c.byDefault);
  EXPECT_EQ(Stored(), c.byDefault ? 1 : 0);
}

TEST_P(ComfortSwitch, AFlipOnThePanelActsAtOnceAndFromTheNextSceneBuild) {
  const ComfortCase& c = GetParam();
  game.emplace(3);
  game->Tap(*game->scene->Find("Canvas/Home/Settings"));
  game->Tap(*Switch().gameObject());
  EXPECT_EQ(Switch().State(), !c.byDefault);
  EXPECT_EQ(c.applied(), !c.byDefault);
  EXPECT_EQ(Stored(), c.byDefault ? 0 : 1);

  Disturb(!c.byDefault);
  game->scene = game->world.Enter("Game");
  EXPECT_EQ(c.applied(), !c.byDefault) << "applied while the scene is made";
  EXPECT_EQ(Switch().State(), !c.byDefault);
  // Flipping back undoes it: the switch is not stuck on its stored value.
  game->Frames(1);
  game->Tap(*game->scene->Find("Canvas/Home/Settings"));
  game->Tap(*Switch().gameObject());
  EXPECT_EQ(c.applied(), c.byDefault);
  EXPECT_EQ(Stored(), c.byDefault ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ComfortSwitch,
    ::testing::Values(ComfortCase{"Sound", "SettingSound", "Sound", true,
                                  [] {
                                    return !engine::Audio::BusMuted(engine::AudioBus::Effects);
                                  }},
                      ComfortCase{"Music", "SettingMusic", "Music", true,
                                  [] { return !engine::Audio::BusMuted(engine::AudioBus::Music); }},
                      ComfortCase{"ReducedMotion", "SettingReducedMotion", "ReducedMotion", false,
                                  [] { return Comfort::reducedMotion; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct PrivacyCase {
  const char* name;
  const char* region;  // the remote pick; empty leaves the kit's own guess
  bool kitUp;          // the publisher kit initialised before the scene starts
  bool shown;
};

class PrivacyButton : public SettingsTest, public ::testing::WithParamInterface<PrivacyCase> {};

TEST_P(PrivacyButton, ShowsOnlyWhereTheConsentRulesApply) {
  const PrivacyCase& c = GetParam();
  // A locale without a region, so the remote pick alone decides, whatever the machine's.
  const char* saved = std::getenv("LC_ALL");
  const std::string restore = saved != nullptr ? saved : "";
  setenv("LC_ALL", "C", 1);
  game.emplace(3, [&](engine::Store&) {
    kits::KitHost& kits = kits::KitHost::Require();
    if (*c.region != '\0') kits.Remote().Set(kits::PublisherKit::kConsentRegion, c.region);
    if (c.kitUp) StartKits(kits);
  });
  game->Tap(*game->scene->Find("Canvas/Home/Settings"));
  EXPECT_EQ(Shown("Canvas/Settings Screen/Settings/Panel/Privacy"), c.shown);
  if (saved != nullptr) {
    setenv("LC_ALL", restore.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, PrivacyButton,
                         ::testing::Values(PrivacyCase{"Applies", "FR", true, true},
                                           PrivacyCase{"DoesNotApply", "US", true, false},
                                           PrivacyCase{"Unknown", "", true, false},
                                           PrivacyCase{"NotSet", "FR", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, ThePrivacyButtonNotesTheVisitAndReopensTheConsentDialog) {
  game.emplace(3, [](engine::Store&) {
    kits::KitHost& kits = kits::KitHost::Require();
    kits.Remote().Set(kits::PublisherKit::kConsentRegion, "DE");
    StartKits(kits);
    kits.Publisher().SetConsent(true);
  });
  game->Tap(*game->scene->Find("Canvas/Home/Settings"));
  game->Tap(*View().BtnPrivacy()->gameObject());
  EXPECT_EQ(
      game->world.Store().GetInt(std::string(SettingsViewController::kDirectToDataControl), 0), 1);
  EXPECT_TRUE(kits::KitHost::Require().Dialog().Open());
}

// The settings panel's media button opens its page through the platform (logged without a
// window); an address that is not https: never reaches the platform, and says so in one line.
TEST(Settings, TheMediaButtonOpensOnlyHttpsAddresses) {
  screentest::ScreenWorld screens;
  MediaButton& media = screens.Find<MediaButton>();
  ASSERT_TRUE(media.link.starts_with("https://")) << media.link;
  const std::vector<std::string>& opened = screens.Platform().OpenedLinks();
  screens.Find<SettingsView>().Show();
  screens.Frames(3);
  ASSERT_TRUE(media.gameObject()->ActiveInHierarchy()) << "on the open panel";
  media.GetComponent<engine::ui::Button>()->Press();
  EXPECT_EQ(opened, std::vector<std::string>{media.link});

  struct Case {
    const char* address;
    bool opens;
  };
  for (const Case& c :
       {Case{"https://axel.example/news?from=settings", true}, Case{"HTTPS://AXEL.EXAMPLE", true},
        Case{"http://axel.example", false}, Case{"javascript:alert(1)", false},
        Case{"file:///etc/passwd", false}, Case{"https://", false},
        Case{"https:///etc/passwd", false}, Case{"https://axel.example/a b", false},
        Case{"https://axel.example/\n--help", false}, Case{"", false},
        Case{" https://axel.example", false}}) {
    SCOPED_TRACE(c.address);
    const size_t before = opened.size();
    engine::LogCapture log;
    EXPECT_EQ(media.MediaLink(c.address), c.opens);
    EXPECT_EQ(opened.size(), before + (c.opens ? 1u : 0u));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.opens ? 0u : 1u);
  }
}

}  // namespace

// The panel's rows read as one list: every label in one size, on one line, clear of its switch.
TEST_F(SettingsTest, EveryRowLabelSharesOneSizeAndFitsBesideItsSwitch) {
  game.emplace(3);
  engine::GameObject* panel = game->scene->Find("Canvas/Settings Screen/Settings/Panel");
  ASSERT_NE(panel, nullptr);
  std::vector<std::string> rows;
  float size = 0.0f;
  for (size_t i = 0; i < panel->transform()->ChildCount(); ++i) {
    const engine::GameObject* row = panel->transform()->ChildObject(i);
    engine::GameObject* label =
        game->scene->Find("Canvas/Settings Screen/Settings/Panel/" + row->Name() + "/Label");
    if (label == nullptr) continue;
    auto* text = label->GetComponent<engine::ui::Text>();
    ASSERT_NE(text, nullptr) << row->Name();
    rows.push_back(row->Name());
    SCOPED_TRACE(row->Name());
    if (size == 0.0f) size = text->fontSize;
    EXPECT_EQ(text->fontSize, size) << text->text;
    EXPECT_EQ(text->Layout().lines.size(), 1u) << text->text << " wraps";
    const engine::ui::Rect box = text->rectTransform()->rect();
    EXPECT_LE(text->Layout().size.x, box.width) << text->text;
    // Both on the canvas; the label starts at its box's left edge.
    const engine::GameObject* toggle =
        game->scene->Find("Canvas/Settings Screen/Settings/Panel/" + row->Name() + "/Switch");
    if (toggle != nullptr) {
      const auto left = [](const engine::ui::RectTransform& rect) {
        return (rect.RootMatrix() * glm::vec3(rect.rect().Min(), 1.0f)).x;
      };
      const float end = left(*text->rectTransform()) + text->Layout().size.x;
      const float start = left(*toggle->GetComponent<engine::ui::RectTransform>());
      EXPECT_LT(end, start) << text->text << " runs into its switch";
    }
  }
  EXPECT_GE(rows.size(), 5u) << "vibration, sound, music, reduced motion and privacy";
}

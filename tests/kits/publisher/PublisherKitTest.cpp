/*
 * Tests the publisher kit where it joins the dialogs, the ads, the stored settings and game time:
 * the consent question, the review prompt, the region rule and the pacing of interstitials.
 * Dialogs are answered by pressing their real buttons, and the outcome is read from the kit, the
 * mediation kit, the store or the recorded names. Initialising mediation is also what brings the
 * publisher up, so tests that need it ready start mediation and let time pass. Past play is
 * imitated by writing to the store or by opening the same one twice.
 */
#include "kits/publisher/PublisherKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "kits/ads/AdPresenter.h"
#include "kits/dialogs/Dialogs.h"
#include "kits/mediation/MediationKit.h"
#include "kits/remoteconfig/RemoteConfig.h"
#include "kits/testkit/KitWorld.h"

namespace kits {
namespace {

// Finds a button by the name of its game object, so a dialog must be open when this is called.
// Throws when no button has the name, which fails the test and lets callers press the result
// directly.
engine::ui::Button& DialogButton(KitHost& host, const char* name) {
  engine::GameObject* root = host.Dialog().Root();
  EXPECT_NE(root, nullptr);
  for (engine::ui::Button* button : root->GetComponentsInChildren<engine::ui::Button>()) {
    if (button->gameObject()->Name() == name) return *button;
  }
  throw std::runtime_error(std::string("no dialog button ") + name);
}

TEST(Consent, AskedOnTheFirstStartOnlyStoredAndChangeableFromTheSettings) {
  kittest::KitWorld world;
  PublisherKit& publisher = world.host->Publisher();
  // An empty optional means not yet answered, which is different from a stored "no".
  EXPECT_EQ(publisher.Consent(), std::nullopt);
  publisher.ShowConsentIfNeeded();
  ASSERT_TRUE(world.host->Dialog().Open());
  DialogButton(*world.host, "Accept").Press();
  world.Frames(1);
  EXPECT_FALSE(world.host->Dialog().Open());
  EXPECT_EQ(publisher.Consent(), true);
  EXPECT_TRUE(world.host->Mediation().HasUserConsent());

  publisher.ShowConsentIfNeeded();
  EXPECT_FALSE(world.host->Dialog().Open()) << "an answered question is not asked again";

  publisher.ShowConsentDialog();  // from the settings
  DialogButton(*world.host, "Decline").Press();
  EXPECT_EQ(publisher.Consent(), false);
  EXPECT_FALSE(world.host->Mediation().HasUserConsent());
  // A refusal is stored as 0. The default of -1 would come back if nothing had been stored, so the
  // check tells the two apart.
  EXPECT_EQ(world.engine.GetStore().GetInt("Kits.Consent", -1), 0);
}

// A question over the game is modal: game time stands still while it is up, and the banner
// that the first level shows waits for the consent answer rather than showing beside the
// question about it. The answer lets both go; a banner on a later start comes at once.
TEST(Consent, TheFirstStartsQuestionHoldsTheGameAndTheBannerWaitsForTheAnswer) {
  // Both rounds open their store in this directory, and that is how the answer given in the first
  // reaches the second. Anything left there under the same name is cleared first, since an old
  // answer would keep the question from appearing.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("axel-consent-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (const bool firstStart : {true, false}) {
    SCOPED_TRACE(firstStart ? "first start" : "later start");
    kittest::KitWorld world;
    world.engine.SetStore(engine::Store::Open(dir));
    PublisherKit& publisher = world.host->Publisher();
    publisher.AskConsentOnStart();
    world.host->Mediation().InitializeSdk();
    world.Seconds(5.0);
    ASSERT_TRUE(publisher.IsInitialized());
    // Requested while the question is still open on a first start, so the request has to be
    // remembered and carried out after the answer.
    publisher.ShowBanner();
    world.Frames(1);
    if (!firstStart) {
      EXPECT_FALSE(world.host->Dialog().Open());
      EXPECT_FALSE(engine::Time::Held());
      EXPECT_TRUE(world.host->Ads().BannerVisible());
      // There is no question to answer in this round. Leaving the loop, not the test, lets the
      // directory be removed below.
      break;
    }
    ASSERT_TRUE(world.host->Dialog().Open());
    EXPECT_TRUE(engine::Time::Held());
    const double before = engine::Time::GameTime();
    world.Seconds(2.0);
    EXPECT_EQ(engine::Time::GameTime(), before) << "the game waits for the answer";
    EXPECT_FALSE(world.host->Ads().BannerVisible());
    DialogButton(*world.host, "Decline").Press();
    world.Frames(2);
    EXPECT_FALSE(engine::Time::Held());
    EXPECT_GT(engine::Time::GameTime(), before);
    EXPECT_TRUE(world.host->Ads().BannerVisible()) << "shown once answered";
    const std::vector<std::string> recorded = world.Recorded(PublisherKit::kKit);
    // Gives the position of the first entry with that name, or the size of the list when there is
    // none, so a missing "consent" fails the comparison.
    const auto at = [&](const std::string& name) {
      return std::find(recorded.begin(), recorded.end(), name) - recorded.begin();
    };
    EXPECT_LT(at("consent"), at("banner_show"));
  }
  std::filesystem::remove_all(dir);
}

// The review prompt holds the game as the consent question does, whatever the pause does
// meanwhile.
TEST(Review, TheOpenPromptHoldsGameTimeThroughAPauseAndLetsGoWhenAnswered) {
  kittest::KitWorld world;
  world.Frames(1);
  world.host->Publisher().RequestReview();
  const double before = engine::Time::GameTime();
  engine::Time::SetHeld(true);  // the pause overlay comes and goes beneath it
  world.Frames(3);
  // Ending the pause must release the pause's hold alone. If both shared one flag, game time would
  // run in the next three frames with the prompt still open.
  engine::Time::SetHeld(false);
  world.Frames(3);
  EXPECT_EQ(engine::Time::GameTime(), before);
  DialogButton(*world.host, "Later").Press();
  world.Frames(3);
  EXPECT_GT(engine::Time::GameTime(), before);
}

// Whether the consent rules apply follows the player's region: a remote pick first, else the
// system's locale.
TEST(Consent, TheRulesApplyByTheRegionOnceTheKitIsUp) {
  const char* saved = std::getenv("LC_ALL");
  // LC_ALL belongs to the whole process, so it is put back at the end for the tests that follow.
  // The text is copied because setenv may invalidate the pointer from getenv; afterwards that
  // pointer just tells whether the variable was set.
  const std::string restore = saved != nullptr ? saved : "";
  struct Case {
    const char* remote;
    const char* locale;
    ConsentStatus status;
  };
  // "US" beats a German locale, and "gb" counts in lower case. From a locale the part after the
  // underscore is used without its suffix, so "pt_BR@latin" gives BR. "C.UTF-8" and "POSIX" name
  // no region, and "Germany" is not accepted as one, so those cases end as Unknown.
  for (const Case& c :
       {Case{"DE", "en_US.UTF-8", ConsentStatus::Applies}, Case{"gb", "C", ConsentStatus::Applies},
        Case{"US", "de_DE.UTF-8", ConsentStatus::DoesNotApply},
        Case{"", "fr_FR.UTF-8", ConsentStatus::Applies},
        Case{"", "pt_BR@latin", ConsentStatus::DoesNotApply},
        Case{"", "C.UTF-8", ConsentStatus::Unknown},
        Case{"Germany", "POSIX", ConsentStatus::Unknown}}) {
    SCOPED_TRACE(std::string(c.remote) + " / " + c.locale);
    // Set before the world is built, so the locale is in place whenever the kit reads it.
    setenv("LC_ALL", c.locale, 1);
    kittest::KitWorld world;
    if (*c.remote != '\0') world.host->Remote().Set(PublisherKit::kConsentRegion, c.remote);
    EXPECT_EQ(world.host->Publisher().UserConsentStatus(), ConsentStatus::NotSet);
    world.host->Mediation().InitializeSdk();
    world.Seconds(5.0);
    ASSERT_TRUE(world.host->Publisher().IsInitialized());
    EXPECT_EQ(world.host->Publisher().UserConsentStatus(), c.status);
  }
  if (saved != nullptr) {
    setenv("LC_ALL", restore.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

TEST(Review, TheStarsTappedAreRecordedAndPuttingItOffToo) {
  kittest::KitWorld world;
  world.host->Publisher().RequestReview();
  DialogButton(*world.host, "Later").Press();
  // Putting the prompt off does not block the next request, which opens it again at once.
  world.host->Publisher().RequestReview();
  world.host->Dialog().Rate(4);
  EXPECT_EQ(world.Recorded(PublisherKit::kKit),
            (std::vector<std::string>{"review_request", "review_dismissed", "review_request",
                                      "review_rated"}));
}

// Veteran is the case that passes. The refused cases each change one of its values, so a failure
// points to a single rule.
struct PacingCase {
  const char* name;
  int levelsCompleted;
  double playSeconds;
  double sinceLast;  // < 0: no interstitial yet
  bool inLevel;
  bool shown;
};

class Pacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, KeepsInterstitialsAwayFromNewPlayersAndFromEachOther) {
  const PacingCase& c = GetParam();
  kittest::KitWorld world;
  KitHost& host = *world.host;
  host.Remote().LoadText(R"({"ad_load_seconds": 0.1, "interstitial_seconds": 0.1})", "test");
  // The player's past is written straight to the store under the keys the pacing rules read, in
  // place of playing ten levels.
  world.engine.GetStore().SetInt("Kits.LevelsCompleted", c.levelsCompleted);
  world.engine.GetStore().SetFloat("Kits.PlaySeconds", static_cast<float>(c.playSeconds));
  host.Mediation().InitializeSdk();
  world.Frames(3);
  // A load takes 0.1 seconds here, so waiting 0.2 leaves an ad ready. It runs again before the
  // second show because the first one uses up its ad.
  const auto load = [&] {
    host.Mediation().Load(AdFormat::Interstitial, "i");
    world.Seconds(0.2);
  };
  if (c.sinceLast >= 0.0) {
    load();
    // This earlier interstitial is subject to the pacing rules too, so cases with a sinceLast
    // value need enough levels and play time for it to appear. It runs 0.3 seconds, past its 0.1,
    // before it is closed.
    host.Publisher().ShowInterstitial(std::make_shared<AdRequest>(), -1);
    world.Seconds(0.3);
    ASSERT_TRUE(host.Ads().Close());
    world.Seconds(c.sinceLast);
  }
  if (c.inLevel) host.Publisher().LevelStarted({});
  load();
  int displayed = 0;
  auto request = std::make_shared<AdRequest>();
  request->displayed.Add([&](const std::string&) { ++displayed; });
  // A display failure gives -100, which matches neither 1 for shown nor 0 for held back. An
  // interstitial refused by pacing is therefore expected to call neither handler.
  request->failedToDisplay.Add([&](const std::string&, int) { displayed = -100; });
  host.Publisher().ShowInterstitial(request, -1);
  world.Frames(2);
  EXPECT_EQ(displayed, c.shown ? 1 : 0) << host.Publisher().PacingRefusal();
}

// The values bracket the limits: 2 levels are too few and 10 enough, 299 seconds of play too short
// and 1000 enough, and a gap of 60 seconds is refused where 121 passes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pacing,
    ::testing::Values(PacingCase{"Veteran", 10, 1000, -1, false, true},
                      PacingCase{"ThirdLevelNotYetDone", 2, 1000, -1, false, false},
                      PacingCase{"FirstFiveMinutes", 10, 299, -1, false, false},
                      PacingCase{"TwoMinutesAfterTheLast", 10, 1000, 121, false, true},
                      PacingCase{"SoonAfterTheLast", 10, 1000, 60, false, false},
                      PacingCase{"DuringPlay", 10, 1000, -1, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kits

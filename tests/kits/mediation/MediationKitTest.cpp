/*
 * Runs the mediation kit through its life in a simulated world: start-up, loads, shows, refusals,
 * banners, consent and remote variables. A shared fixture starts the kit and loads ads, and the
 * tests then move frames or seconds on and compare two traces, what the listeners heard and what
 * the kit recorded. An ad has to be loaded before it can be shown, and showing it uses it up. Time
 * passes when a test advances the world, so the moment at which a call is made decides what it is
 * expected to do.
 */
#include "kits/mediation/MediationKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "kits/remoteconfig/RemoteConfig.h"
#include "kits/testkit/KitWorld.h"

namespace kits {
namespace {

using Heard = std::vector<std::string>;

// Listeners that write down what they hear, each line led by who heard it.
AdHandlers Listen(Heard& heard, const std::string& who) {
  // The closures refer to the caller's vector but hold their own copy of the name, so the vector
  // must outlive the last call made through them, while a temporary name is fine. With the name
  // "app", a failed load of "r" reads "app load failed r 204".
  AdHandlers handlers;
  handlers.loaded = [&heard, who](const std::string& unit) {
    heard.push_back(who + " loaded " + unit);
  };
  handlers.loadFailed = [&heard, who](const std::string& unit, int code) {
    heard.push_back(who + " load failed " + unit + " " + std::to_string(code));
  };
  handlers.failedToDisplay = [&heard, who](const std::string& unit, int code) {
    heard.push_back(who + " display failed " + unit + " " + std::to_string(code));
  };
  handlers.displayed = [&heard, who](const std::string& unit) {
    heard.push_back(who + " displayed " + unit);
  };
  handlers.clicked = [&heard, who](const std::string& unit) {
    heard.push_back(who + " clicked " + unit);
  };
  handlers.hidden = [&heard, who](const std::string& unit) {
    heard.push_back(who + " hidden " + unit);
  };
  handlers.receivedReward = [&heard, who](const std::string& unit, const AdReward& reward) {
    // The label follows the unit, so in "ad reward u reward 1" the first "reward" is the event,
    // the second is the label and 1 is the amount.
    heard.push_back(who + " reward " + unit + " " + reward.label + " " +
                    std::to_string(reward.amount));
  };
  return handlers;
}

// The parametrised fixtures below derive from this one and add WithParamInterface instead of
// TestWithParam, since the latter would bring in a second ::testing::Test base.
class Mediation : public ::testing::Test {
 protected:
  // Loads complete on the next frame unless a test asks for longer.
  void SetUp() override { kit.SetLoadSeconds(0.0); }

  // Leaves two records, "initialize" and "initialized", which is why later tests compare from
  // sent.begin() + 2. A failed ASSERT here returns from this helper alone, and the calling test
  // carries on.
  void Start() {
    kit.InitializeSdk();
    world.Frames(kit.InitFrames());
    ASSERT_TRUE(kit.IsInitialized());
  }
  // One frame is enough because SetUp made loads immediate; a test that sets longer load seconds
  // must do so after calling this. It needs the load to fill, and it adds "ad_load" and
  // "ad_loaded" to the records.
  void Loaded(AdFormat format, const std::string& unit) {
    kit.Load(format, unit);
    world.Frames(1);
    ASSERT_TRUE(kit.IsReady(format, unit));
  }

  // Must stay declared before the kit reference, which is initialised from it: members are built
  // in the order of their declaration.
  kittest::KitWorld world;
  MediationKit& kit = world.host->Mediation();
};

TEST_F(Mediation, ComesUpItsFramesLaterOnceHoweverOftenItIsAsked) {
  kit.SetInitFrames(3);
  int told = 0;
  kit.OnSdkInitialized().Add([&] { ++told; });
  kit.InitializeSdk();
  world.Frames(1);
  kit.InitializeSdk();  // while it starts: the start is not begun again, nor put off
  world.Frames(1);
  EXPECT_FALSE(kit.IsInitialized());
  // The third frame since the first request. Had the request after frame one begun the count
  // again, the kit would come up on the fourth frame and the next check would fail.
  world.Frames(1);
  EXPECT_TRUE(kit.IsInitialized());
  EXPECT_EQ(told, 1);
  kit.InitializeSdk();  // once it is up
  world.Frames(5);
  EXPECT_EQ(told, 1);
  // Three requests leave one "initialize" line, so a repeated request is not recorded either.
  EXPECT_EQ(world.Sent(MediationKit::kKit),
            (Heard{R"(initialize {"sdk_key_set":false})", "initialized {}"}));
}

TEST_F(Mediation, AServiceThatNeverComesUpStaysDownAndSilent) {
  kit.SetNeverInitializes(true);
  kit.SetSdkKey("key");
  int told = 0;
  kit.OnSdkInitialized().Add([&] { ++told; });
  kit.InitializeSdk();
  world.Seconds(5.0);
  kit.InitializeSdk();
  world.Seconds(1.0);
  EXPECT_FALSE(kit.IsInitialized());
  EXPECT_EQ(told, 0);
  // The record tells whether a key was set, not the key itself. The second request, made while the
  // first is still pending, adds no line.
  EXPECT_EQ(world.Sent(MediationKit::kKit), (Heard{R"(initialize {"sdk_key_set":true})"}));
}

// Fill rates of 1 and 0 make the outcome certain, so no case depends on chance.
struct LoadCase {
  const char* name;
  double fillRate;
  bool ready;
  const char* heard;
  const char* recorded;
};

class MediationLoads : public Mediation, public ::testing::WithParamInterface<LoadCase> {};

// A load takes its real seconds, and a second ask while it runs neither starts another nor
// puts the answer off.
TEST_P(MediationLoads, AnswerAfterTheLoadTimeOnceWhateverTheFill) {
  const LoadCase& c = GetParam();
  Start();
  kit.SetFillRate(c.fillRate);
  kit.SetLoadSeconds(1.0);
  Heard heard;
  kit.Attach(AdFormat::Rewarded, this, Listen(heard, "app"));
  kit.Load(AdFormat::Rewarded, "r");
  world.Seconds(0.5);
  kit.Load(AdFormat::Rewarded, "r");
  world.Seconds(0.4);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(kit.IsReady(AdFormat::Rewarded, "r"));
  // The silence above was checked 0.9 seconds after the first request, and this step passes the
  // one second it needs. The two further seconds reach 3.1, well beyond 1.5, when a load started
  // by the second request would have answered; a single entry therefore shows that it started
  // none.
  world.Seconds(0.2);
  world.Seconds(2.0);
  EXPECT_EQ(heard, Heard{c.heard});
  EXPECT_EQ(kit.IsReady(AdFormat::Rewarded, "r"), c.ready);
  EXPECT_FALSE(kit.IsReady(AdFormat::Interstitial, "r")) << "a unit is loaded per format";
  const Heard sent = world.Sent(MediationKit::kKit);
  EXPECT_EQ(Heard(sent.begin() + 2, sent.end()),
            (Heard{R"(ad_load {"format":"rewarded","unit":"r"})", c.recorded}));
}

INSTANTIATE_TEST_SUITE_P(
    Fill, MediationLoads,
    ::testing::Values(LoadCase{"Filled", 1.0, true, "app loaded r",
                               R"(ad_loaded {"format":"rewarded","unit":"r"})"},
                      LoadCase{"NoFill", 0.0, false, "app load failed r 204",
                               R"(ad_load_failed {"format":"rewarded","unit":"r"})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Mediation, FillsTheShareTheRemoteSettingsAskUnlessOverridden) {
  world.host->Remote().LoadText(
      R"({"ad_fill_rate": 0.3, "ad_load_seconds": 4, "ad_display_failure_rate": 0.5})", "test");
  // SetUp has already overridden the load time on the fixture's kit, so a separate kit is needed
  // to see all three remote values come through.
  MediationKit fresh(*world.host);  // no overrides
  EXPECT_DOUBLE_EQ(fresh.FillRate(), 0.3);
  EXPECT_DOUBLE_EQ(fresh.LoadSeconds(), 4.0);
  EXPECT_DOUBLE_EQ(fresh.DisplayFailureRate(), 0.5);
  // Replaces the four seconds just read, so that the whole batch can answer within one frame.
  fresh.SetLoadSeconds(0.0);
  fresh.InitializeSdk();
  world.Frames(fresh.InitFrames());
  // Separate unit names make these separate loads; asking for one unit again while it loads would
  // start nothing.
  constexpr int kUnits = 400;
  for (int i = 0; i < kUnits; ++i)
    fresh.Load(AdFormat::Interstitial, "u" + std::to_string(i));
  world.Frames(1);
  int filled = 0;
  for (int i = 0; i < kUnits; ++i)
    filled += fresh.IsReady(AdFormat::Interstitial, "u" + std::to_string(i)) ? 1 : 0;
  // The expected count is 400 * 0.3 = 120 with a margin of 32, so 88 to 152 passes. For
  // independent draws the standard deviation is about 9, which leaves roughly three and a half of
  // them on either side.
  EXPECT_NEAR(filled, kUnits * 0.3, kUnits * 0.08);

  // Values set on the kit win over the remote 0.3 and 0.5, even after those have been in use.
  fresh.SetFillRate(1.0);
  fresh.SetDisplayFailureRate(0.0);
  EXPECT_DOUBLE_EQ(fresh.FillRate(), 1.0);
  EXPECT_DOUBLE_EQ(fresh.DisplayFailureRate(), 0.0);
}

// The unit a screen's request goes to: a loaded one wins over the last one asked for.
TEST_F(Mediation, TheUnitToShowIsALoadedOneElseTheLastAskedFor) {
  Start();
  EXPECT_EQ(kit.UnitFor(AdFormat::Rewarded), "");
  EXPECT_EQ(kit.ReadyUnit(AdFormat::Rewarded), std::nullopt);
  Loaded(AdFormat::Rewarded, "a");
  // Keeps "b" loading for the rest of the test, so that "a" is the loaded unit while "b" is the
  // one asked for last.
  kit.SetLoadSeconds(10.0);
  kit.Load(AdFormat::Rewarded, "b");
  EXPECT_EQ(kit.UnitFor(AdFormat::Rewarded), "a");
  // With "a" used up no rewarded unit is ready, and the choice falls back to "b" although it is
  // still loading. The interstitial format has had no request and still answers with an empty
  // name.
  kit.Show(AdFormat::Rewarded, "a", "Spot");
  EXPECT_EQ(kit.UnitFor(AdFormat::Rewarded), "b") << "a shown ad is spent";
  EXPECT_EQ(kit.UnitFor(AdFormat::Interstitial), "");
}

// The cases stop a show at different points: no ad to show, the screen taken by another ad, and a
// display that fails with certainty at rate 1.
struct RefusalCase {
  const char* name;
  bool loaded;
  bool otherAdOnScreen;
  double displayFailureRate;
  int code;
  bool stillReady;  // a display failure spends the ad; an ad on screen does not
};

class MediationRefusals : public Mediation, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(MediationRefusals, ReachTheListenersThenTheRequestWithTheirCode) {
  const RefusalCase& c = GetParam();
  Start();
  if (c.loaded) Loaded(AdFormat::Rewarded, "r");
  // Put on screen through the presenter and not through the kit, so the kit's own loaded ad "r" is
  // untouched and can be checked afterwards.
  if (c.otherAdOnScreen) world.host->Ads().Present(AdFormat::Interstitial, "Other", 5.0, {});
  kit.SetDisplayFailureRate(c.displayFailureRate);
  Heard heard;
  // Attached after the load, so "app loaded r" is not in the list and the refusal is the first
  // thing heard.
  kit.Attach(AdFormat::Rewarded, this, Listen(heard, "app"));
  kit.Show(AdFormat::Rewarded, "r", "Spot", Listen(heard, "request"));
  const std::string code = std::to_string(c.code);
  // The order matters: the attached listener hears the refusal before the handlers passed with the
  // request. Both hear it inside Show, before a frame has run.
  EXPECT_EQ(heard, (Heard{"app display failed r " + code, "request display failed r " + code}))
      << "at once, as the show is refused";
  // Two more frames would bring out a second report of the same refusal.
  world.Frames(2);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(kit.IsReady(AdFormat::Rewarded, "r"), c.stillReady);
  EXPECT_EQ(world.host->Ads().Showing(), c.otherAdOnScreen);
  EXPECT_EQ(world.Sent(MediationKit::kKit).back(),
            R"(ad_display_failed {"format":"rewarded","unit":"r","placement":"Spot","code":)" +
                code + "}");
}

INSTANTIATE_TEST_SUITE_P(Codes, MediationRefusals,
                         ::testing::Values(RefusalCase{"NothingLoaded", false, false, 0.0,
                                                       MediationKit::kErrorNotReady, false},
                                           RefusalCase{"AnotherAdOnScreen", true, true, 0.0,
                                                       MediationKit::kErrorAlreadyShowing, true},
                                           RefusalCase{"DisplayFails", true, false, 1.0,
                                                       MediationKit::kErrorDisplay, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// One list of expected events serves both listeners, which is why the test gives both of them the
// name "ad".
struct ShowCase {
  const char* name;
  AdFormat format;
  bool interrupted;  // the phone takes the game away before the ad may close
  Heard heard;       // the attached listener's; the request hears the same after it
  Heard recorded;
};

class MediationShows : public Mediation, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(MediationShows, TellTheirListenersEveryMomentAndPayOnlyAVideoRunToItsEnd) {
  const ShowCase& c = GetParam();
  // An ad run for 2.5 seconds is past both lengths and can be closed, while the interruption after
  // 0.5 seconds comes before the two-second reward is earned.
  world.host->Remote().LoadText(R"({"interstitial_seconds": 1, "rewarded_seconds": 2})", "test");
  Start();
  Loaded(c.format, "u");
  Heard app;
  Heard request;
  kit.Attach(c.format, this, Listen(app, "ad"));
  kit.Show(c.format, "u", "Spot", Listen(request, "ad"));
  EXPECT_FALSE(kit.IsReady(c.format, "u")) << "the ad is spent as it goes on screen";
  EXPECT_TRUE(app.empty()) << "displayed on the frame it appears";
  world.Frames(1);
  world.host->Ads().Click();
  if (c.interrupted) {
    world.Seconds(0.5);
    world.host->Ads().Interrupt();
  } else {
    world.Seconds(2.5);
    EXPECT_TRUE(world.host->Ads().Close());
  }
  world.Frames(1);
  EXPECT_EQ(app, c.heard);
  EXPECT_EQ(request, c.heard);
  // Recorded gives the names without their fields. The four entries dropped are initialize,
  // initialized, ad_load and ad_loaded, which leaves the show itself.
  Heard names = world.Recorded(MediationKit::kKit);
  names.erase(names.begin(), names.begin() + 4);  // the start and the load
  EXPECT_EQ(names, c.recorded);
  const std::string format = c.format == AdFormat::Rewarded ? "rewarded" : "interstitial";
  EXPECT_EQ(world.Sent(MediationKit::kKit).back(),
            R"(ad_hidden {"format":")" + format + R"(","unit":"u","placement":"Spot"})");
}

// The reward comes before "hidden". It is missing when the rewarded video is interrupted, and also
// for an interstitial that runs to its end.
INSTANTIATE_TEST_SUITE_P(
    Formats, MediationShows,
    ::testing::Values(ShowCase{"RewardedWatched",
                               AdFormat::Rewarded,
                               false,
                               {"ad displayed u", "ad clicked u", "ad reward u reward 1",
                                "ad hidden u"},
                               {"ad_displayed", "ad_clicked", "ad_rewarded", "ad_hidden"}},
                      ShowCase{"RewardedInterrupted",
                               AdFormat::Rewarded,
                               true,
                               {"ad displayed u", "ad clicked u", "ad hidden u"},
                               {"ad_displayed", "ad_clicked", "ad_hidden"}},
                      ShowCase{"Interstitial",
                               AdFormat::Interstitial,
                               false,
                               {"ad displayed u", "ad clicked u", "ad hidden u"},
                               {"ad_displayed", "ad_clicked", "ad_hidden"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Mediation, ListenersHearTheirOwnFormatOnceEachUntilTheyDetach) {
  Start();
  // With no fill, each load below ends in one failure report, which makes a single event to follow
  // through the listeners.
  kit.SetFillRate(0.0);
  Heard heard;
  // Their values are unused: the addresses serve as the owners' identities, by which Attach
  // replaces a set and Detach finds it.
  const int a = 0, b = 0, c = 0;
  kit.Attach(AdFormat::Rewarded, &a, Listen(heard, "a"));
  kit.Attach(AdFormat::Rewarded, &a, Listen(heard, "a again"));  // replaces a's set
  kit.Attach(AdFormat::Interstitial, &c, Listen(heard, "c interstitial"));
  // b hands over to c while it hears: taking itself off in its own call is safe.
  AdHandlers handOver;
  // The lambda goes on using its captures after it has detached its own owner, so the kit has to
  // keep these handlers alive until the call returns.
  handOver.loadFailed = [&](const std::string& unit, int) {
    heard.push_back("b hands over " + unit);
    kit.Detach(AdFormat::Rewarded, &b);
    kit.Attach(AdFormat::Rewarded, &c, Listen(heard, "c"));
  };
  kit.Attach(AdFormat::Rewarded, &b, std::move(handOver));

  kit.Load(AdFormat::Rewarded, "r");
  world.Frames(1);
  // "c" was attached while this failure was being delivered and does not hear it; its first report
  // is that of the next load.
  EXPECT_EQ(heard, (Heard{"a again load failed r 204", "b hands over r"}));

  heard.clear();
  kit.Detach(AdFormat::Rewarded, &a);
  // Detaching an owner that is already gone must do no harm. After this "c" is left alone on the
  // rewarded format, since "b" took itself off during the first load.
  kit.Detach(AdFormat::Rewarded, &a);
  kit.Load(AdFormat::Rewarded, "r");
  world.Frames(1);
  EXPECT_EQ(heard, (Heard{"c load failed r 204"}));
}

// Looks the banner up by its object names, so renaming "Banner" or its child "Strip" in the
// presenter breaks the colour check. Gives null when there is no such pair, which the test asserts
// before using the result.
engine::GameObject* BannerStrip(kittest::KitWorld& world) {
  for (engine::GameObject* object : world.engine.PersistentScene().RootObjects()) {
    if (object->Name() != "Banner") continue;
    if (engine::Transform* strip = object->transform()->Find("Strip")) return strip->gameObject();
  }
  return nullptr;
}

TEST_F(Mediation, OnlyTheCreatedBannerShowsAndHidesAndTheMRecIsKeptApart) {
  Start();
  engine::LogCapture log;
  kit.ShowBanner("b");
  EXPECT_FALSE(world.host->Ads().BannerVisible());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "mediation: no banner was created for ad unit \"b\""));

  const engine::Color teal{0.0f, 0.5f, 0.5f, 1.0f};
  kit.CreateBanner("b", BannerPosition::BottomCenter);
  kit.SetBannerBackgroundColor("b", teal);
  // Meant for a unit that was not created, so it must change nothing: had it been applied, the
  // strip would show red 1 and green 0 in place of 0 and 0.5.
  kit.SetBannerBackgroundColor("other", engine::Color{1.0f, 0.0f, 0.0f, 1.0f});
  kit.ShowBanner("b");
  world.Frames(1);
  ASSERT_TRUE(world.host->Ads().BannerVisible());
  ASSERT_NE(BannerStrip(world), nullptr);
  const engine::Color shown = BannerStrip(world)->GetComponent<engine::ui::Image>()->color;
  EXPECT_EQ(shown.g, teal.g);
  EXPECT_EQ(shown.r, teal.r);

  kit.HideBanner("other");
  EXPECT_TRUE(world.host->Ads().BannerVisible());
  // Both are now on screen, so the hides that follow can show that taking one away leaves the
  // other in place.
  kit.ShowMRec("m");
  EXPECT_TRUE(kit.MRecVisible());
  kit.HideBanner("b");
  EXPECT_FALSE(world.host->Ads().BannerVisible());
  EXPECT_TRUE(kit.MRecVisible());
  kit.HideMRec("m");
  EXPECT_FALSE(kit.MRecVisible());

  const Heard sent = world.Sent(MediationKit::kKit);
  // The calls that had no effect, showing "b" before it was created and hiding "other", leave no
  // record, and neither do the colour changes.
  EXPECT_EQ(Heard(sent.begin() + 2, sent.end()),
            (Heard{R"(banner_create {"unit":"b","position":"bottom_center"})",
                   R"(banner_show {"unit":"b"})", R"(mrec_show {"unit":"m"})",
                   R"(banner_hide {"unit":"b"})", R"(mrec_hide {"unit":"m"})"}));
}

TEST_F(Mediation, KeepsTheUsersConsentAndHandsOutRemoteVariablesAsText) {
  EXPECT_FALSE(kit.HasUserConsent()) << "no consent until the player gives it";
  kit.SetHasUserConsent(true);
  EXPECT_TRUE(kit.HasUserConsent());
  kit.SetHasUserConsent(false);
  EXPECT_FALSE(kit.HasUserConsent());
  EXPECT_EQ(world.Sent(MediationKit::kKit),
            (Heard{R"(consent {"granted":true})", R"(consent {"granted":false})"}));

  world.host->Remote().LoadText(
      R"({"ab_experiment_group": "B", "ad_fill_rate": 0.25, "slingshot_input": true, "empty": ""})",
      "test");
  struct Case {
    const char* name;
    const char* text;
  };
  // Numbers and booleans come back as their text, 0.25 as "0.25" and true as "true". A name that
  // is not set reads as an empty text, so a caller cannot tell it from a setting that is empty.
  for (const Case& c : {Case{"ab_experiment_group", "B"}, Case{"ad_fill_rate", "0.25"},
                        Case{"slingshot_input", "true"}, Case{"empty", ""}, Case{"unset", ""}}) {
    EXPECT_EQ(kit.GetVariable(c.name), c.text) << c.name;
  }
}

}  // namespace
}  // namespace kits

/*
 * Drives the services component against the service kits and checks what each kit was sent. A test
 * sets up kit behaviour such as failures, fill rate or remote values, then creates the component,
 * runs frames so that the kits can come up, and reads the recorder's log back as text lines. The
 * event queues and listener lists belong to the class and not to the component, so events and
 * listeners may come before the component exists. Kit settings that shape the start-up have to be
 * in place before the component is created.
 */
#include "game/services/SDKInitializer.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/Store.h"
#include "game/services/SessionDate.h"
#include "game/testkit/GameTestKit.h"
#include "kits/ads/AdPresenter.h"
#include "kits/cloud/CloudKit.h"
#include "kits/core/AnalyticsRecorder.h"
#include "kits/core/KitHost.h"
#include "kits/progression/ProgressionKit.h"
#include "kits/publisher/PublisherKit.h"
#include "kits/remoteconfig/RemoteConfig.h"
#include "kits/social/SocialKit.h"

namespace {

using Flags = std::function<void(SDKInitializer&)>;

// Turns on the four kits that have a flag; mediation has none here. The third field of an
// attribution entry is the token the tests expect to see tracked, such as "a-lc" for
// level_complete.
void AllKits(SDKInitializer& services) {
  services.initializeSocial = true;
  services.initializeCloud = true;
  services.initializeAttribution = true;
  services.initializeProgressionAnalytics = true;
  services.attributionEvents = {{"level_complete", "i-lc", "a-lc"},
                                {"d1_retained", "i-d1", "a-d1"},
                                {"d3_retained", "i-d3", "a-d3"},
                                {"d7_retained", "i-d7", "a-d7"},
                                {"d14_retained", "i-d14", "a-d14"}};
}

// Leaves each flag at the component's own default, which brings up mediation alone.
void MediationOnly(SDKInitializer&) {}

// A game world with the service kits, where a test places the services component when it
// likes and reads back what each kit was sent.
class Services : public ::testing::Test {
 protected:
  // The world member is built before this body runs, so the kit host can already be required here.
  // The short ad times let tests wait about a second instead of the length of a real ad.
  Services() {
    engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
    host().Remote().LoadText(R"({"ad_load_seconds": 0.5, "rewarded_seconds": 1})", "test");
  }

  kits::KitHost& host() { return kits::KitHost::Require(); }

  // Adds the component to an inactive object, so that activation comes only after the ids, keys
  // and flags are set. The caller's flags run last and can therefore replace or extend the shared
  // defaults.
  SDKInitializer& Create(const Flags& flags) {
    engine::GameObject* object = world.engine.ActiveScene()->CreateGameObject("Services");
    object->SetActive(false);
    auto* services = object->AddComponent<SDKInitializer>();
    services->androidIds = {"banner", "interstitial", "rewarded", "mrec"};
    services->variableKeys = {"ab_experiment_group", "colour"};
    flags(*services);
    object->SetActive(true);
    return *services;
  }

  void Frames(int count) { world.engine.RunFrames(count); }
  // Adds 0.5 before the cast to round to the nearest frame; plain truncation would lose a frame
  // whenever the division came out at, say, 35.999 instead of 36.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds / gametest::kFrame + 0.5)); }

  // "name {parameters}" of every event the kit recorded, oldest first.
  std::vector<std::string> Sent(const std::string& kit) {
    // Flushing first puts records the recorder still holds into the log, so a test may read right
    // after sending without running a frame.
    host().Recorder().Flush();
    std::vector<std::string> sent;
    for (const auto& record : host().Recorder().Log().ReadAll()) {
      if (record.source == kit) sent.push_back(record.name + " " + record.data);
    }
    return sent;
  }
  // Gives the tokens of the attribution kit's track records, oldest first; its other records, such
  // as the one for its start, are left out.
  std::vector<std::string> Tracked() {
    std::vector<std::string> tokens;
    for (const std::string& line : Sent(kits::AttributionKit::kKit)) {
      if (line.starts_with("track ")) {
        // The prefix "track " is six characters long, so the rest of the line is the JSON of the
        // parameters.
        tokens.push_back(nlohmann::json::parse(line.substr(6))["token"].get<std::string>());
      }
    }
    return tokens;
  }

  gametest::GameWorld world;
};

// Sends before any component exists, checks the waiting queues, then lets the kits come up and
// compares what they logged with what had waited.
TEST_F(Services, EventsBeforeTheComponentWaitInEachKitsQueueAndGoOutInOrder) {
  kits::PublisherKit& publisher = host().Publisher();
  publisher.LevelStarted({{"TotalLevelsCompleted", 0}});
  publisher.LevelComplete({{"TotalLevelsCompleted", 1}});
  publisher.LevelStarted({{"TotalLevelsCompleted", 1}});
  using Queue = std::vector<SDKInitializer::EventData>;
  const SDKInitializer::EventData started0{"level_started",
                                           kits::Parameters{{"TotalLevelsCompleted", 0}}};
  const SDKInitializer::EventData complete{"level_complete",
                                           kits::Parameters{{"TotalLevelsCompleted", 1}}};
  const SDKInitializer::EventData started1{"level_started",
                                           kits::Parameters{{"TotalLevelsCompleted", 1}}};
  // The three publisher events split by stream: level_started goes to social and cloud,
  // level_complete to attribution and cloud. Only the cloud queue therefore holds all three, in
  // the order they were sent.
  EXPECT_EQ(SDKInitializer::socialEventsToSend, (Queue{started0, started1}));
  EXPECT_EQ(SDKInitializer::cloudEventsToSend, (Queue{started0, complete, started1}));
  EXPECT_EQ(SDKInitializer::attributionEventsToSend, Queue{complete});
  // None of the publisher events above fills the progression queue, so this one is sent to it
  // directly.
  SDKInitializer::SendEventProgression("design", kits::Parameters{{"a", 1}});
  EXPECT_EQ(SDKInitializer::progressionEventsToSend.size(), 1u);

  Create(AllKits);
  // Six frames cover the whole start-up, including the cloud kit, which finishes after the others.
  Frames(6);
  EXPECT_TRUE(SDKInitializer::socialEventsToSend.empty());
  EXPECT_TRUE(SDKInitializer::cloudEventsToSend.empty());
  EXPECT_TRUE(SDKInitializer::attributionEventsToSend.empty());
  EXPECT_TRUE(SDKInitializer::progressionEventsToSend.empty());
  // Drops the lines a kit logs for its own start-up, so that the comparison sees just the events.
  // It takes copies, and the order of the remaining lines is kept.
  const auto without = [](std::vector<std::string> lines, std::vector<std::string> starts) {
    std::erase_if(lines, [&](const std::string& line) {
      for (const auto& s : starts) {
        if (line.starts_with(s)) return true;
      }
      return false;
    });
    return lines;
  };
  EXPECT_EQ(without(Sent("social"), {"init", "activate_app"}),
            (std::vector<std::string>{R"(level_started {"TotalLevelsCompleted":0})",
                                      R"(level_started {"TotalLevelsCompleted":1})"}));
  EXPECT_EQ(without(Sent("cloud"), {"check_dependencies", "create_default_app"}),
            (std::vector<std::string>{R"(level_started {"TotalLevelsCompleted":"0"})",
                                      R"(level_complete {"TotalLevelsCompleted":"1"})",
                                      R"(level_started {"TotalLevelsCompleted":"1"})"}))
      << "the cloud kit gets every value as text";
  // Of the three queued publisher events only level_complete was meant for attribution, hence a
  // single token.
  EXPECT_EQ(Tracked(), std::vector<std::string>{"a-lc"});
  EXPECT_EQ(without(Sent("progression"), {"initialize"}),
            std::vector<std::string>{R"(design {"a":1})"});

  // No frame runs between this call and the check, so the event has to pass directly to the kit
  // and not through a queue.
  publisher.LevelComplete({{"TotalLevelsCompleted", 2}});
  EXPECT_EQ(Tracked(), (std::vector<std::string>{"a-lc", "a-lc"})) << "straight through once up";
  EXPECT_TRUE(SDKInitializer::cloudEventsToSend.empty());
}

TEST_F(Services, TheStartUpRunsInOrderAndTellsListenersOnceEveryKitIsUp) {
  std::vector<std::string> heard;
  // Registered before the component exists, so the list has to outlast the wait for it.
  SDKInitializer::AddOnSDKsInitialized(
      [&] { heard.push_back("ready " + std::to_string(engine::Time::FrameCount())); });
  SDKInitializer& services = Create(AllKits);
  EXPECT_FALSE(services.SDKsInitialized());
  // The names come in a fixed order, mediation first, and the comparison depends on it.
  EXPECT_EQ(services.KitsNotReady(),
            (std::vector<std::string>{"ad mediation", "social", "attribution", "cloud analytics",
                                      "progression analytics"}));
  // After two frames some kit is still starting, so the listener must not have been called yet;
  // four more frames let the last one finish.
  Frames(2);
  EXPECT_TRUE(heard.empty());
  Frames(4);
  ASSERT_EQ(heard.size(), 1u) << "the last start to finish (the cloud kit, a frame later) fires";
  EXPECT_TRUE(services.SDKsInitialized());
  std::vector<std::string> kitsInOrder;
  // The comma operator runs Flush first and then hands the result of ReadAll to the loop.
  for (const auto& record : (host().Recorder().Flush(), host().Recorder().Log().ReadAll())) {
    const std::string step = record.source + " " + record.name;
    // Picks one start-up record for each kit, so that their order in the log gives the order in
    // which the kits were started.
    if (step == "mediation initialized" || step == "social init" || step == "attribution start" ||
        step == "cloud check_dependencies" || step == "progression initialize") {
      kitsInOrder.push_back(step);
    }
  }
  EXPECT_EQ(kitsInOrder,
            (std::vector<std::string>{"mediation initialized", "social init", "attribution start",
                                      "cloud check_dependencies", "progression initialize"}));

  int late = 0;
  SDKInitializer::AddOnSDKsInitialized([&] { ++late; });
  EXPECT_EQ(late, 1) << "a listener that comes after readiness is called at once";
}

TEST_F(Services, WithOnlyTheMediationKitALateListenerIsCalledAtOnceAndNotKept) {
  SDKInitializer& services = Create(MediationOnly);
  Frames(3);
  ASSERT_TRUE(services.SDKsInitialized());
  int calls = 0;
  // Readiness has already been reached, so the call happens inside this line. The second firing
  // below would raise the count to 2 if the listener had also been stored.
  SDKInitializer::AddOnSDKsInitialized([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  host().Publisher().OnInitialized().Fire();  // the publisher kit telling again
  EXPECT_EQ(calls, 1);
}

TEST_F(Services, AKitThatFailsToStartLogsOnceAndKeepsItsQueue) {
  // Both failures are set before the component is created, because its start-up is what runs into
  // them.
  host().Social().SetFailsToStart(true);
  host().Cloud().SetDependencyStatus(kits::CloudKit::DependencyStatus::UnavailableMissing);
  engine::LogCapture log;
  SDKInitializer& services = Create(AllKits);
  Frames(6);
  // By now both starts have failed. Events sent afterwards still go into the queues, and the sizes
  // of 1 below show that they are neither dropped nor sent.
  SDKInitializer::SendEventSocial("later");
  SDKInitializer::SendEventCloud("later");
  EXPECT_EQ(
      log.Texts(engine::LogLevel::Error),
      (std::vector<std::string>{"Services (SDKInitializer): the social kit failed to initialise",
                                "Services (SDKInitializer): cloud analytics dependencies are "
                                "not available: UnavailableMissing"}));
  EXPECT_EQ(SDKInitializer::socialEventsToSend.size(), 1u);
  EXPECT_EQ(SDKInitializer::cloudEventsToSend.size(), 1u);
  // Attribution and progression are missing from this list, so they came up although two other
  // kits failed.
  EXPECT_EQ(services.KitsNotReady(), (std::vector<std::string>{"social", "cloud analytics"}));
}

// One combination of mediation state, remote group and caller's parameters. The expected text is
// compared exactly, so the order of the JSON keys counts.
struct GroupCase {
  const char* name;
  bool mediationUp;
  const char* remote;  // the remote file's group entry, or nullptr
  bool withMap;
  const char* expected;  // the parameters the social kit logs
};

class ExperimentGroup : public Services, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(ExperimentGroup, IsAddedWhenTheMediationKitIsUpEvenWhenEmpty) {
  const GroupCase& c = GetParam();
  // With nullptr nothing is set, which leaves the remote file without a group entry.
  if (c.remote) host().Remote().Set("ab_experiment_group", c.remote);
  // Social is started directly because the component's own start-up can't be relied on when
  // mediation never comes up, and the Down case still expects its event to be logged.
  host().Social().Init(nullptr, nullptr);
  if (!c.mediationUp) host().Mediation().SetNeverInitializes(true);
  Create([](SDKInitializer& s) { s.initializeSocial = true; });
  Frames(4);
  // Stays an empty optional when the case has no map, so the group must be able to create the
  // parameters by itself.
  kits::OptionalParameters parameters;
  if (c.withMap) parameters = kits::Parameters{{"skin", "Blue"}};
  // The last argument asks for the experiment group; events sent without it carry just their own
  // parameters.
  SDKInitializer::SendEventSocial("shop", parameters, true);
  // The event is the newest social record. The case Up, for example, must read: shop
  // {"skin":"Blue","ab_experiment_group":"B"}.
  EXPECT_EQ(Sent("social").back(), std::string("shop ") + c.expected);
}

// UpUnset and Down mark the boundary: an unset group still adds its key, while mediation being
// down leaves the caller's parameters untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExperimentGroup,
    ::testing::Values(GroupCase{"Up", true, "B", true,
                                R"({"skin":"Blue","ab_experiment_group":"B"})"},
                      GroupCase{"UpNoMap", true, "B", false, R"({"ab_experiment_group":"B"})"},
                      GroupCase{"UpUnset", true, nullptr, false, R"({"ab_experiment_group":""})"},
                      GroupCase{"Down", false, "B", true, R"({"skin":"Blue"})"}),
    [](const auto& info) { return std::string(info.param.name); });

class Retention : public Services,
                  public ::testing::WithParamInterface<std::pair<int, const char*>> {};

// Compares the whole list of tokens, so a lower threshold sent along with the highest would fail
// the test. At 100 hours, just over four days, a-d3 must come alone, without a-d1.
TEST_P(Retention, SendsTheHighestThresholdReachedOnce) {
  const auto [hours, token] = GetParam();
  // The date has to be stored before the component is created; otherwise the component would
  // record the present as the first session.
  world.Store().SetString(SDKInitializer::kFirstSessionDateKey,
                          FormatSessionDate(SessionClock::now() - std::chrono::hours(hours)));
  Create(AllKits);
  Frames(6);
  std::vector<std::string> expected;
  if (token != nullptr) expected.push_back(token);
  EXPECT_EQ(Tracked(), expected);
}

// The hours 23 and 24 sit on either side of the one-day threshold. The others lie well inside
// their ranges: 200 hours is a little over 8 days, past seven and short of fourteen. A null token
// means that nothing is tracked.
INSTANTIATE_TEST_SUITE_P(Hours, Retention,
                         ::testing::Values(std::pair{23, nullptr}, std::pair{24, "a-d1"},
                                           std::pair{100, "a-d3"}, std::pair{200, "a-d7"},
                                           std::pair{400, "a-d14"}),
                         [](const auto& info) { return "H" + std::to_string(info.param.first); });

TEST_F(Services, TheFirstSessionIsRecordedOnceAndAnUnreadableDateSendsNothing) {
  Create(AllKits);
  // Read without running a frame, so the date must be written while the component is being
  // activated.
  const std::string first = world.Store().GetString(SDKInitializer::kFirstSessionDateKey);
  ASSERT_TRUE(ParseSessionDate(first).has_value()) << first;
  // A date 50 hours later would show up as a different text if a second recording replaced the
  // first.
  RecordFirstSession(world.Store(), SessionClock::now() + std::chrono::hours(50));
  EXPECT_EQ(world.Store().GetString(SDKInitializer::kFirstSessionDateKey), first);
  // Three notations of a date must be readable: with T and Z, with a space, and month first with
  // slashes.
  for (const char* text : {"2026-12-01T08:00:00Z", "2026-12-01 08:00:00", "12/01/2026 08:00:00"}) {
    EXPECT_TRUE(ParseSessionDate(text).has_value()) << text;
  }
  // Rejected are texts that aren't dates, a day the calendar doesn't have, and a valid date
  // followed by extra characters.
  for (const char* text : {"", "yesterday", "2026-02-30T08:00:00Z", "2026-12-01T08:00:00Zjunk"}) {
    EXPECT_FALSE(ParseSessionDate(text).has_value()) << text;
  }
}

struct PurchaseCase {
  const char* name;
  // An empty optional stands for an answer that brings no state, which must lead to no event and
  // no error.
  std::optional<kits::PurchaseVerifier::VerificationState> state;
  // Decides whether iap_purchase is given a token.
  bool purchaseTokens;
  std::vector<std::string> tracked;
  // The exact number of error lines logged from the purchase on.
  size_t errors;
  bool verified;
};

class Purchases : public Services, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(Purchases, TurnVerificationAnswersIntoAttributionEvents) {
  const PurchaseCase& c = GetParam();
  SDKInitializer& services = Create([&](SDKInitializer& s) {
    s.initializeAttribution = true;
    s.initializePurchaseVerification = true;
    // Each event name doubles as its own token, so the tracked tokens read as event names.
    for (const char* name :
         {"adjust_iap_failed", "purchase_failed", "adjust_iap_unknown", "purchase_unknown",
          "adjust_iap_notverified", "purchase_notverified"}) {
      s.attributionEvents.push_back({name, "", name});
    }
    if (c.purchaseTokens) s.attributionEvents.push_back({"iap_purchase", "", "iap"});
  });
  Frames(3);
  std::vector<std::string> verified;
  SDKInitializer::OnPurchaseVerified.Add([&](const std::string& id) { verified.push_back(id); });
  host().Purchases().SetAnswer("gems_500", c.state);
  // The capture starts after the start-up frames, so only errors from the verification are
  // counted.
  engine::LogCapture log;
  services.VerifyPurchaseAndroid("gems_500", "token", "payload", "tx-1", 1.99, "EUR");
  // The answer isn't expected within the call itself; these frames give it time to arrive.
  Frames(2);
  std::vector<std::string> tracked;
  for (const std::string& token : Tracked()) {
    if (token != "d1_retained") tracked.push_back(token);
  }
  EXPECT_EQ(tracked, c.tracked);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), c.errors);
  EXPECT_EQ(verified.size(), c.verified ? 1u : 0u);
  if (c.verified) {
    // The purchase is the newest attribution record. The transaction id must appear under two
    // keys, transaction_id and transactionID, next to the price, currency and product.
    const std::string last = Sent("attribution").back();
    EXPECT_NE(
        last.find(
            R"("revenue":1.99,"currency":"EUR","transaction_id":"tx-1","productID":"gems_500","transactionID":"tx-1")"),
        std::string::npos)
        << last;
  }
}

using State = kits::PurchaseVerifier::VerificationState;
// A pass reaches the verified listeners only when iap_purchase has a token: with it one error is
// expected and the listener hears, without it two errors and silence. The three other states each
// send a pair of events and log no error.
INSTANTIATE_TEST_SUITE_P(
    Answers, Purchases,
    ::testing::Values(
        PurchaseCase{"Passed", State::Passed, true, {"iap"}, 1, true},
        PurchaseCase{"PassedWithoutTokens", State::Passed, false, {}, 2, false},
        PurchaseCase{
            "Failed", State::Failed, true, {"adjust_iap_failed", "purchase_failed"}, 0, false},
        PurchaseCase{
            "Unknown", State::Unknown, true, {"adjust_iap_unknown", "purchase_unknown"}, 0, false},
        PurchaseCase{"NotVerified",
                     State::NotVerified,
                     true,
                     {"adjust_iap_notverified", "purchase_notverified"},
                     0,
                     false},
        PurchaseCase{"NoState", std::nullopt, true, {}, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Services, AnAttributionEventWithoutATokenIsDroppedNotQueued) {
  // Keeps the start-up from completing, so an event that has a token can only wait in the queue.
  host().Mediation().SetNeverInitializes(true);
  Create(AllKits);
  engine::LogCapture log;
  SDKInitializer::SendEventAttribution("mystery");
  SDKInitializer::SendEventAttribution("level_complete");
  EXPECT_EQ(log.Texts(engine::LogLevel::Error),
            std::vector<std::string>{
                "Services (SDKInitializer): no attribution token for the event \"mystery\""});
  // Just one of the two events is waiting: the one without a token was refused when it was sent
  // and not when the queue is emptied.
  ASSERT_EQ(SDKInitializer::attributionEventsToSend.size(), 1u);
  EXPECT_EQ(SDKInitializer::attributionEventsToSend[0].eventName, "level_complete");
}

// --- Ads ---------------------------------------------------------------------------------

TEST_F(Services, WithAdsPurchasedOnlyRewardedVideosAreSetUp) {
  // Stored before the component is created, so that its ad set-up already finds the purchase.
  world.Store().SetInt(SDKInitializer::kNoAdsPurchasedKey, 1);
  int ready = 0;
  SDKInitializer::OnAdsReady.Add([&] { ++ready; });
  SDKInitializer& services = Create([](SDKInitializer& s) { s.initializeBanners = true; });
  Seconds(1);
  EXPECT_EQ(ready, 0);
  EXPECT_FALSE(host().Ads().BannerVisible());
  // One second is longer than the 0.5 second load, so an interstitial that isn't ready was never
  // requested. The rewarded video in the next check shows that loading itself works.
  EXPECT_FALSE(host().Mediation().IsReady(kits::AdFormat::Interstitial, "interstitial"));
  EXPECT_TRUE(host().Mediation().IsReady(kits::AdFormat::Rewarded, "rewarded"));
  EXPECT_FALSE(services.ShowInterstitial());
}

TEST_F(Services, BannersFollowTheirFlagButHidingAlwaysWorks) {
  int ready = 0;
  SDKInitializer::OnAdsReady.Add([&] { ++ready; });
  SDKInitializer& services = Create([](SDKInitializer& s) { s.initializeBanners = true; });
  Frames(3);
  EXPECT_EQ(ready, 1);
  EXPECT_TRUE(host().Ads().BannerVisible());
  // Clears the flag while the banner is on screen; hiding must not depend on it, or the banner
  // would be stuck there.
  services.initializeBanners = false;
  services.HideBannerAds();
  EXPECT_FALSE(host().Ads().BannerVisible());
  services.ShowBannerAds();
  EXPECT_FALSE(host().Ads().BannerVisible()) << "showing does nothing without the flag";
}

TEST_F(Services, AFailingLoadRetriesEveryThreeSecondsOfGameTimeAndNotWhileTimeStands) {
  // A fill rate of zero makes each load fail, so the number of requests counts the first attempt
  // plus the retries.
  host().Mediation().SetFillRate(0.0);
  Create(MediationOnly);
  Frames(3);
  const auto loads = [&] {
    size_t count = 0;
    for (const std::string& line : Sent("mediation")) {
      // Counts rewarded requests only, since interstitials send their own ad_load records to the
      // same kit.
      if (line.starts_with("ad_load {\"format\":\"rewarded\"")) ++count;
    }
    return count;
  };
  EXPECT_EQ(loads(), 1u);
  // A cycle takes 3.5 seconds: 0.5 until the load fails and 3 until the next attempt. The extra
  // 0.05 keeps the check clear of the exact moment.
  Seconds(0.5 + 3.05);
  EXPECT_EQ(loads(), 2u);
  Seconds(3.5);
  Seconds(3.5);
  EXPECT_EQ(loads(), 4u) << "three failures, three more attempts";
  // Frames go on running with the time scale at zero, so retries counted in real time or in frames
  // would show up in these 10 seconds.
  engine::Time::SetTimeScale(0.0f);
  Seconds(10);
  EXPECT_EQ(loads(), 4u) << "an ad on screen holds the retries";
  engine::Time::SetTimeScale(1.0f);
  // The held time isn't made up for: one more cycle of scaled time gives exactly one more attempt.
  Seconds(3.5);
  EXPECT_EQ(loads(), 5u);
}

TEST_F(Services, ARewardedVideoFiresTheListsAndReloadsAfterClosing) {
  SDKInitializer& services = Create(MediationOnly);
  std::vector<std::string> fired;
  // Builds a listener that notes a label and the ad's id. The label is captured by value because
  // the listener outlives the call to note, while the list is shared by reference.
  const auto note = [&](const char* what) {
    return [&fired, what](const std::string& id) { fired.push_back(std::string(what) + " " + id); };
  };
  SDKInitializer::OnRewardedAdStart.Add(note("start"));
  SDKInitializer::OnRewardedAdDisplayed.Add(note("displayed"));
  SDKInitializer::OnRewardedAdClicked.Add(note("clicked"));
  SDKInitializer::OnRewardedAdDismissed.Add(note("dismissed"));
  SDKInitializer::OnRewardDone.Add(
      [&](const std::string& id, const kits::AdReward&) { fired.push_back("reward " + id); });
  SDKInitializer::OnRewardFailed.Add([&](const std::string& id, int code) {
    fired.push_back("failed " + id + " " + std::to_string(code));
  });
  EXPECT_FALSE(services.ShowRewardedAd()) << "nothing is loaded yet";
  EXPECT_TRUE(fired.empty());
  Seconds(1);
  ASSERT_TRUE(services.ShowRewardedAd());
  // Gives the ad a frame to be displayed, so that the click meets an ad on screen.
  Frames(1);
  host().Ads().Click();
  // Slightly more than the video's one second, so that the reward is due before the ad is closed.
  Seconds(1.1);
  ASSERT_TRUE(host().Ads().Close());
  // The reward comes before the dismissal, and no failure is among the entries.
  EXPECT_EQ(fired,
            (std::vector<std::string>{"start rewarded", "displayed rewarded", "clicked rewarded",
                                      "reward rewarded", "dismissed rewarded"}));
  // Closing must have requested the next video, which needs 0.5 seconds to load.
  Seconds(0.6);
  EXPECT_TRUE(host().Mediation().IsReady(kits::AdFormat::Rewarded, "rewarded")) << "reloaded";
}

TEST_F(Services, VariableListenersAreRegisteredOnceAndLateOnesHearAtOnce) {
  host().Remote().Set("ab_experiment_group", "A");
  host().Remote().Set("colour", "red");
  // Delays mediation, so that the first listeners are registered while no variables are available.
  host().Mediation().SetInitFrames(3);
  SDKInitializer& services = Create(MediationOnly);
  std::vector<std::string> heard;
  const auto listener = [&](const std::string& key, const std::string& value) {
    heard.push_back(key + "=" + value);
  };
  services.AddVariableListener(this, listener);
  // The same owner again: if this counted as a second listener, four entries would be heard below
  // instead of two.
  services.AddVariableListener(this, listener);
  EXPECT_EQ(services.TryGetRemoteVariable("colour"), std::nullopt) << "not before the kit is up";
  Frames(4);
  EXPECT_EQ(heard, (std::vector<std::string>{"ab_experiment_group=A", "colour=red"}));
  // A different owner makes this a new listener. It hears both variables within the call, which
  // takes the count from 2 to 4.
  services.AddVariableListener(&heard, listener);
  EXPECT_EQ(heard.size(), 4u);
}

}  // namespace

namespace {

TEST_F(Services, ASecondComponentGoesWithItsObjectAndTheFirstCarriesOn) {
  SDKInitializer& first = Create(MediationOnly);
  SDKInitializer& second = Create(MediationOnly);
  // Holds the object through a reference that turns false on destruction, because the component
  // itself may not be touched after the frame.
  engine::Ref<engine::GameObject> secondObject(second.gameObject());
  EXPECT_EQ(SDKInitializer::Instance(), &first);
  Frames(1);
  EXPECT_FALSE(secondObject) << "destroyed at the end of the frame it came in";
  EXPECT_EQ(SDKInitializer::Instance(), &first);
}

TEST_F(Services, AnInterstitialReloadsBeforeItsListsFireOnClosingAndOnFailing) {
  // Loads the remote values again with an interstitial length of 0.5 seconds, which the shared
  // set-up leaves out.
  host().Remote().LoadText(R"({"ad_load_seconds": 0.5, "interstitial_seconds": 0.5})", "test");
  SDKInitializer& services = Create(MediationOnly);
  std::vector<std::string> fired;
  const auto loadsSoFar = [&] {
    size_t count = 0;
    for (const std::string& line : Sent("mediation")) {
      if (line.starts_with("ad_load {\"format\":\"interstitial\"")) ++count;
    }
    return std::to_string(count);
  };
  SDKInitializer::OnInterstitialStart.Add(
      [&](const std::string& id) { fired.push_back("start " + id); });
  SDKInitializer::OnInterstitialDone.Add([&](const std::string& id) {
    // Counts the requests while the listener runs. The first load came from the start-up, so a 2
    // here proves that the reload was requested before the list fired.
    fired.push_back("done " + id + " after load " + loadsSoFar());
  });
  SDKInitializer::OnInterstitialFailed.Add([&](const std::string& id, int code) {
    fired.push_back("failed " + id + " " + std::to_string(code) + " after load " + loadsSoFar());
  });
  Seconds(1);
  ASSERT_TRUE(services.ShowInterstitial());
  Seconds(0.7);
  ASSERT_TRUE(host().Ads().Close());
  Seconds(1);
  // Set only now, so that the first interstitial could still be displayed normally.
  host().Mediation().SetDisplayFailureRate(1.0);
  // Showing returns true and fires the start list although the display then fails. No frame runs
  // afterwards, so the failure has to be reported within this call.
  ASSERT_TRUE(services.ShowInterstitial());
  EXPECT_EQ(fired, (std::vector<std::string>{
                       "start interstitial", "done interstitial after load 2", "start interstitial",
                       "failed interstitial " + std::to_string(kits::MediationKit::kErrorDisplay) +
                           " after load 3"}));
}

}  // namespace

namespace {

struct RouteCase {
  const char* name;
  // Points at the publisher method under test, so that one test body can serve the different
  // events.
  void (kits::PublisherKit::*log)(kits::Parameters);
  const char* event;
  std::vector<std::string> kits;  // the kits that logged it, in routing order
};

class Routing : public Services, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(Routing, EachPublisherEventReachesTheKitsOfItsStream) {
  const RouteCase& c = GetParam();
  Create([](SDKInitializer& s) {
    AllKits(s);
    s.attributionEvents.push_back({"rv_start", "", "a-rv"});  // a token the stream never uses
  });
  Frames(6);
  host().Recorder().Flush();
  // Marks where the start-up records end; the loop below looks only at what the publisher call
  // added.
  const size_t before = host().Recorder().Log().Count();
  (host().Publisher().*c.log)(kits::Parameters{{"placement", "EndLevel"}});
  host().Recorder().Flush();
  std::vector<std::string> reached;
  const auto records = host().Recorder().Log().ReadAll();
  for (size_t i = before; i < records.size(); ++i) {
    const auto& record = records[i];
    // The publisher kit logs the event itself as well, which says nothing about routing.
    if (record.source == "publisher") continue;
    // Attribution records are named "track" and not after the event, so any track record after the
    // mark counts as reached.
    const bool named =
        record.name == c.event || (record.source == "attribution" && record.name == "track");
    if (named) reached.push_back(record.source);
  }
  EXPECT_EQ(reached, c.kits);
}

// LevelComplete is the one case that reaches attribution, and it skips social. RewardVideoStart
// must not reach attribution although the test gives it a token.
INSTANTIATE_TEST_SUITE_P(Events, Routing,
                         ::testing::Values(RouteCase{"LevelStarted",
                                                     &kits::PublisherKit::LevelStarted,
                                                     "level_started",
                                                     {"social", "cloud"}},
                                           RouteCase{"LevelComplete",
                                                     &kits::PublisherKit::LevelComplete,
                                                     "level_complete",
                                                     {"attribution", "cloud"}},
                                           RouteCase{"RewardVideoStart",
                                                     &kits::PublisherKit::RewardVideoStart,
                                                     "rv_start",
                                                     {"social", "cloud"}},
                                           RouteCase{"RewardVideoEnd",
                                                     &kits::PublisherKit::RewardVideoEnd,
                                                     "rv_end",
                                                     {"social", "cloud"}},
                                           RouteCase{"ContentUnlocked",
                                                     &kits::PublisherKit::ContentUnlocked,
                                                     "content_unlocked",
                                                     {"social", "cloud"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

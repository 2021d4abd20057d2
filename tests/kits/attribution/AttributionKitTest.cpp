/*
 * Pins down the exact entries the attribution kit leaves in the test world's log. Each test builds
 * a fresh KitWorld, drives the kit through its host and compares the whole list from Sent, so an
 * extra, missing or reordered entry fails. Event tracking runs one shared body over a table of
 * cases.
 */
#include "kits/attribution/AttributionKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kits/testkit/KitWorld.h"

namespace kits {
namespace {

using Sent = std::vector<std::string>;

TEST(Attribution, IsConfiguredThenStartedAndSaysHow) {
  kittest::KitWorld world;
  AttributionKit& kit = world.host->Attribution();
  EXPECT_FALSE(kit.Started());
  kit.Configure("app-token", AttributionEnvironment::Production, true);
  kit.Start();
  EXPECT_TRUE(kit.Started());
  EXPECT_EQ(kit.AppToken(), "app-token");
  EXPECT_EQ(kit.Environment(), AttributionEnvironment::Production);
  // Configuring again after the start is expected to log a second configure entry with the new
  // values, but no second start.
  kit.Configure("other", AttributionEnvironment::Sandbox, false);
  EXPECT_EQ(world.Sent(AttributionKit::kKit),
            (Sent{R"(configure {"environment":"production","send_in_background":true})", "start {}",
                  R"(configure {"environment":"sandbox","send_in_background":false})"}))
      << "the app token is the game's secret and stays out of the log";
}

// The name becomes the test's suffix, so it must be unique and hold no spaces or dashes.
struct TrackCase {
  const char* name;
  bool revenue;
  const char* transaction;
  // Pairs in a vector keep their order; a sorted map would put Name before TotalLevelsCompleted
  // and break the last case.
  std::vector<std::pair<std::string, std::string>> callback;
  const char* sent;
};

class AttributionTracking : public ::testing::TestWithParam<TrackCase> {};

// The token first, then the revenue, the transaction and the callback parameters in the order
// they were added, their values as the texts they were given.
TEST_P(AttributionTracking, RecordsTheTokenRevenueAndCallbackParametersInOrder) {
  const TrackCase& c = GetParam();
  kittest::KitWorld world;
  AttributionEvent event("tok");
  if (c.revenue) event.SetRevenue(1.99, "EUR");
  // Set even when empty: those cases expect no transaction_id key at all.
  event.transactionId = c.transaction;
  for (const auto& [key, value] : c.callback)
    event.AddCallbackParameter(key, value);
  world.host->Attribution().TrackEvent(event);
  EXPECT_EQ(world.Sent(AttributionKit::kKit), Sent{c.sent});
}

// The Revenue case expects tx-1 twice, from the event's own field and from a callback parameter.
// In the last case 12 and true stay quoted, and the quotes around Ann are escaped.
INSTANTIATE_TEST_SUITE_P(
    Events, AttributionTracking,
    ::testing::Values(
        TrackCase{"TokenAlone", false, "", {}, R"(track {"token":"tok"})"},
        TrackCase{"Revenue",
                  true,
                  "tx-1",
                  {{"productID", "gems_500"}, {"transactionID", "tx-1"}},
                  R"(track {"token":"tok","revenue":1.99,"currency":"EUR","transaction_id":"tx-1",)"
                  R"("productID":"gems_500","transactionID":"tx-1"})"},
        TrackCase{"CallbackTextsStayTexts",
                  false,
                  "",
                  {{"TotalLevelsCompleted", "12"}, {"OnboardingDone", "true"}, {"Name", "\"Ann\""}},
                  R"(track {"token":"tok","TotalLevelsCompleted":"12","OnboardingDone":"true",)"
                  R"("Name":"\"Ann\""})"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kits

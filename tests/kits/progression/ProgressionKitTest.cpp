/*
 * Checks what the progression kit writes down for its start, for level progress, for ad moments
 * and for design events, plus the one custom dimension it holds. Each test makes its calls on a
 * fresh world and compares the complete recorded lines, so the spelling of a status, the order of
 * the fields and a field left out all matter. No frames are run between a call and its check,
 * because the record is made during the call. The table-driven cases list the input beside the
 * exact line expected.
 */
#include "kits/progression/ProgressionKit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kits/testkit/KitWorld.h"

namespace kits {
namespace {

using Sent = std::vector<std::string>;
using Status = ProgressionKit::ProgressionStatus;
using Action = ProgressionKit::AdAction;
using Type = ProgressionKit::AdType;

// The call is recorded either way; only a start that registers leaves the kit's own mark.
TEST(Progression, InitialiseLeavesItsMarkUnlessTheStartNeverRegisters) {
  for (const bool never : {false, true}) {
    SCOPED_TRACE(never ? "never ready" : "ready");
    kittest::KitWorld world;
    ProgressionKit& kit = world.host->Progression();
    // Has to come before Initialize, which decides during the call whether the mark is left.
    kit.SetNeverReady(never);
    EXPECT_FALSE(kit.InitializeCalled());
    kit.Initialize();
    // The two rounds differ here alone: a start that does not register leaves the flag false, yet
    // its "initialize" line is recorded just the same.
    EXPECT_EQ(kit.InitializeCalled(), !never);
    EXPECT_EQ(world.Sent(ProgressionKit::kKit), Sent{"initialize {}"});
  }
}

struct ProgressionCase {
  const char* name;
  Status status;
  const char* level;
  // Having no score and a score of zero are different things: nullopt leaves the field out, as in
  // the Start case, while 0 is sent as "score":0.
  std::optional<int> score;
  const char* sent;
};

class ProgressionEvents : public ::testing::TestWithParam<ProgressionCase> {};

TEST_P(ProgressionEvents, NameTheStatusAndLevelAndAScoreWhenThereIsOne) {
  const ProgressionCase& c = GetParam();
  kittest::KitWorld world;
  // The level travels as text, so level 3 is recorded as "3" in quotes, whereas the score 42 is
  // written as a bare number.
  world.host->Progression().AddProgressionEvent(c.status, c.level, c.score);
  EXPECT_EQ(world.Sent(ProgressionKit::kKit), Sent{c.sent});
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, ProgressionEvents,
    ::testing::Values(ProgressionCase{"Start", Status::Start, "3", std::nullopt,
                                      R"(progression {"status":"start","level":"3"})"},
                      ProgressionCase{
                          "Complete", Status::Complete, "2", 42,
                          R"(progression {"status":"complete","level":"2","score":42})"},
                      ProgressionCase{"CompleteWithNoGems", Status::Complete, "0", 0,
                                      R"(progression {"status":"complete","level":"0","score":0})"},
                      ProgressionCase{"Fail", Status::Fail, "9", std::nullopt,
                                      R"(progression {"status":"fail","level":"9"})"}),
    [](const auto& info) { return std::string(info.param.name); });

struct AdCase {
  const char* name;
  Action action;
  Type type;
  const char* placement;
  const char* sent;
};

class ProgressionAdEvents : public ::testing::TestWithParam<AdCase> {};

TEST_P(ProgressionAdEvents, NameTheActionTypeNetworkAndPlacement) {
  const AdCase& c = GetParam();
  kittest::KitWorld world;
  // The network is empty in these cases and still appears as "network":"". Unlike a missing score,
  // an empty text is not dropped, as the empty placement of BannerFailed shows as well.
  world.host->Progression().AddAdEvent(c.action, c.type, "", c.placement);
  EXPECT_EQ(world.Sent(ProgressionKit::kKit), Sent{c.sent});
}

// The enum values are recorded in lower case with underscores, so RewardReceived becomes
// "reward_received" and FailedShow becomes "failed_show".
INSTANTIATE_TEST_SUITE_P(
    Moments, ProgressionAdEvents,
    ::testing::Values(
        AdCase{"VideoShown", Action::Show, Type::Video, "MoreGems_Skins",
               R"(ad {"action":"show","type":"video","network":"","placement":"MoreGems_Skins"})"},
        AdCase{
            "VideoRewarded", Action::RewardReceived, Type::Video, "Bonus",
            R"(ad {"action":"reward_received","type":"video","network":"","placement":"Bonus"})"},
        AdCase{
            "InterstitialClicked", Action::Clicked, Type::Interstitial, "EndLevel",
            R"(ad {"action":"clicked","type":"interstitial","network":"","placement":"EndLevel"})"},
        AdCase{"BannerFailed", Action::FailedShow, Type::Banner, "",
               R"(ad {"action":"failed_show","type":"banner","network":"","placement":""})"}),
    [](const auto& info) { return std::string(info.param.name); });

// A design event goes by its own name; absent fields and empty ones both read as none.
TEST(Progression, DesignEventsAndTheCustomDimensionAreRecordedAsGiven) {
  kittest::KitWorld world;
  ProgressionKit& kit = world.host->Progression();
  // Passes no parameter list at all, while "rv_start" below passes an empty one; both are recorded
  // with "{}".
  kit.AddDesignEvent("level_started", std::nullopt);
  kit.AddDesignEvent("level_complete",
                     Parameters{{"TotalLevelsCompleted", int64_t{4}}, {"OnboardingDone", true}});
  kit.AddDesignEvent("rv_start", Parameters{});
  // The value is kept for reading back and also recorded, so both are checked.
  kit.SetCustomDimension01("experimentgroup02");
  EXPECT_EQ(kit.CustomDimension01(), "experimentgroup02");
  // Parameters keep their types here: the integer 4 and the boolean true are written without
  // quotes. Lines stand in the order of the calls.
  EXPECT_EQ(world.Sent(ProgressionKit::kKit),
            (Sent{"level_started {}",
                  R"(level_complete {"TotalLevelsCompleted":4,"OnboardingDone":true})",
                  "rv_start {}", R"(custom_dimension_01 {"value":"experimentgroup02"})"}));
}

}  // namespace
}  // namespace kits

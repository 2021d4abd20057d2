/*
 * Runs the social kit in a headless world, stepping frames by hand, and reads back what it
 * recorded through the analytics recorder. The start-up cases set the kit's outcome switches, call
 * Init and then count completions frame by frame. The event cases make one call and compare the
 * recorded name and JSON text as a whole.
 */
#include "kits/social/SocialKit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kits/testkit/KitWorld.h"

namespace kits {
namespace {

struct StartCase {
  const char* name;
  bool failsToStart;
  bool neverCompletes;
  int completions;
  bool initialized;
};

class SocialStart : public ::testing::TestWithParam<StartCase> {};

// The completion runs once, on the next frame, whether or not the kit came up; a start that
// never completes never calls it.
TEST_P(SocialStart, CompletesOnTheNextFrameUpOrNot) {
  const StartCase& c = GetParam();
  kittest::KitWorld world;
  SocialKit& kit = world.host->Social();
  // Both switches are set before Init, so the start runs under the outcome the case asks for.
  kit.SetFailsToStart(c.failsToStart);
  kit.SetNeverCompletes(c.neverCompletes);
  int completions = 0;
  bool upWhenCompleted = false;
  kit.Init(
      [&] {
        ++completions;
        // Taken inside the callback, because a look after the frame could not tell whether the
        // state changed before or after the completion ran.
        upWhenCompleted = kit.IsInitialized();
      },
      [](bool) {});
  // Init must return before the completion runs, even when the start fails.
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(kit.IsInitialized());
  world.Frames(1);
  EXPECT_EQ(completions, c.completions) << "on the next frame";
  // Five more frames would expose a second completion, or a late one in the case that never
  // completes.
  world.Frames(5);
  EXPECT_EQ(completions, c.completions);
  EXPECT_EQ(kit.IsInitialized(), c.initialized);
  EXPECT_EQ(upWhenCompleted, c.initialized) << "the state is settled before the completion runs";
  // The attempt is recorded once whatever its outcome, even if it never completes.
  EXPECT_EQ(world.Recorded(SocialKit::kKit), std::vector<std::string>{"init"});
}

INSTANTIATE_TEST_SUITE_P(Outcomes, SocialStart,
                         ::testing::Values(StartCase{"Up", false, false, 1, true},
                                           StartCase{"FailsToStart", true, false, 1, false},
                                           StartCase{"NeverCompletes", false, true, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AppEventCase {
  const char* name;
  std::optional<double> valueToSum;
  OptionalParameters parameters;
  const char* sent;
};

class SocialAppEvents : public ::testing::TestWithParam<AppEventCase> {};

// The value to sum travels as one more parameter after the event's own, whose kinds are kept.
TEST_P(SocialAppEvents, CarryTheirParametersAndTheValueToSum) {
  const AppEventCase& c = GetParam();
  kittest::KitWorld world;
  world.host->Social().LogAppEvent("rv_end", c.valueToSum, c.parameters);
  // Comparing the whole list also requires that the call recorded exactly one event.
  EXPECT_EQ(world.Sent(SocialKit::kKit), std::vector<std::string>{c.sent});
}

// The texts fix the key order as well as the kinds: 7 stays a number, true a boolean, and an empty
// string is sent rather than left out. A whole value loses its fraction, so 3.0 is written as 3.
INSTANTIATE_TEST_SUITE_P(
    Events, SocialAppEvents,
    ::testing::Values(
        AppEventCase{"Bare", std::nullopt, std::nullopt, "rv_end {}"},
        AppEventCase{"ValueAlone", 2.5, std::nullopt, R"(rv_end {"_valueToSum":2.5})"},
        AppEventCase{"ParametersKeepTheirKinds", std::nullopt,
                     Parameters{{"RV End", "MoreGems_Skins"},
                                {"Level", int64_t{7}},
                                {"ab_experiment_group", ""},
                                {"First", true}},
                     R"(rv_end {"RV End":"MoreGems_Skins","Level":7,"ab_experiment_group":"",)"
                     R"("First":true})"},
        AppEventCase{"ValueAfterTheParameters", 3.0, Parameters{{"Level", int64_t{2}}},
                     R"(rv_end {"Level":2,"_valueToSum":3})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Social, AnActivatedAppIsRecordedEachTime) {
  kittest::KitWorld world;
  world.host->Social().ActivateApp();
  world.host->Social().ActivateApp();
  EXPECT_EQ(world.Recorded(SocialKit::kKit),
            (std::vector<std::string>{"activate_app", "activate_app"}));
}

}  // namespace
}  // namespace kits

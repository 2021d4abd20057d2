/*
 * Drives the cloud kit in a fresh simulated world per test and checks three things: when the
 * dependency check answers, when the default app can be read, and how an event is written down.
 * Calls go in through the host; results come back by callback once the world has run a frame, or
 * as recorded lines made of a name and its JSON fields. The check and the default app are
 * independent, so a caller has to create the app itself after the check.
 */
#include "kits/cloud/CloudKit.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kits/testkit/KitWorld.h"

namespace kits {
namespace {

using Status = CloudKit::DependencyStatus;

struct DependencyCase {
  Status status;
  const char* name;
};

class CloudDependencies : public ::testing::TestWithParam<DependencyCase> {};

// The check completes on a later frame, with the status the kit has then.
TEST_P(CloudDependencies, TheCheckCompletesOnTheNextFrameWithTheStatus) {
  const DependencyCase& c = GetParam();
  kittest::KitWorld world;
  CloudKit& kit = world.host->Cloud();
  std::vector<Status> heard;
  kit.CheckAndFixDependenciesAsync([&](Status status) { heard.push_back(status); });
  // Set after the question was asked, so the expected answer shows that the status is read when
  // the check completes and not when it is requested.
  kit.SetDependencyStatus(c.status);
  EXPECT_TRUE(heard.empty());
  world.Frames(1);
  EXPECT_EQ(heard, std::vector<Status>{c.status});
  world.Frames(2);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_STREQ(CloudKit::StatusName(c.status), c.name);
  EXPECT_FALSE(kit.HasDefaultApp()) << "the check alone creates nothing";
  EXPECT_EQ(world.Sent(CloudKit::kKit), std::vector<std::string>{"check_dependencies {}"});
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, CloudDependencies,
    ::testing::Values(DependencyCase{Status::Available, "Available"},
                      DependencyCase{Status::UnavailableDisabled, "UnavailableDisabled"},
                      DependencyCase{Status::UnavailableMissing, "UnavailableMissing"},
                      DependencyCase{Status::UnavailableOther, "UnavailableOther"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whoever asks for the default app before it exists is told so: that is how a caller learns
// the kit is not ready.
TEST(Cloud, TheDefaultAppCanBeHadOnlyOnceCreated) {
  kittest::KitWorld world;
  CloudKit& kit = world.host->Cloud();
  EXPECT_FALSE(kit.HasDefaultApp());
  // The inner catch compares the text and then rethrows, because EXPECT_THROW has to see the
  // exception leave the block; swallowing it would fail the test.
  EXPECT_THROW(
      {
        try {
          (void)kit.DefaultApp();
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "the cloud analytics default app does not exist yet");
          throw;
        }
      },
      std::runtime_error);
  kit.CreateDefaultApp();
  EXPECT_TRUE(kit.HasDefaultApp());
  EXPECT_EQ(kit.DefaultApp(), "[DEFAULT]");
  EXPECT_EQ(world.Sent(CloudKit::kKit), std::vector<std::string>{"create_default_app {}"});
}

struct EventCase {
  const char* name;
  std::vector<CloudKit::EventParameter> parameters;
  // The whole recorded line, name and JSON together, so the order of the fields counts too.
  const char* sent;
};

class CloudEvents : public ::testing::TestWithParam<EventCase> {};

// The service takes text values only: a number given as its text arrives as a string.
TEST_P(CloudEvents, AreRecordedUnderTheirNameWithTextValuesInOrder) {
  const EventCase& c = GetParam();
  kittest::KitWorld world;
  world.host->Cloud().CreateDefaultApp();
  world.host->Cloud().LogEvent("level_complete", c.parameters);
  const std::vector<std::string> sent = world.Sent(CloudKit::kKit);
  // Creating the app is the first entry and the event the second. The assertion ends the test
  // before sent[1] could read past the end.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], c.sent);
}

// An empty list still gives "{}", an empty text stays as a field of its own, and quotes inside a
// text come out escaped.
INSTANTIATE_TEST_SUITE_P(
    Texts, CloudEvents,
    ::testing::Values(EventCase{"None", {}, "level_complete {}"},
                      EventCase{"NumbersStayTexts",
                                {{"TotalLevelsCompleted", "5"},
                                 {"StageScore", "2.5"},
                                 {"OnboardingDone", "true"}},
                                R"(level_complete {"TotalLevelsCompleted":"5","StageScore":"2.5",)"
                                R"("OnboardingDone":"true"})"},
                      EventCase{"QuotesAndEmptyTexts",
                                {{"Name", "Ann \"Ice\""}, {"Flag", ""}},
                                R"(level_complete {"Name":"Ann \"Ice\"","Flag":""})"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kits

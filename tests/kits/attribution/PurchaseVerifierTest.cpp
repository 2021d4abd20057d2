#include "kits/attribution/PurchaseVerifier.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "kits/testkit/KitWorld.h"

namespace kits {
namespace {

using State = PurchaseVerifier::VerificationState;
using Answer = std::optional<State>;

struct VerifyCase {
  const char* name;
  bool recorded;      // the device holds a purchase of the product
  Answer recordedAs;  // its answer then
  const char* token;  // nullptr: no item token (a purchase from the other store)
  Answer answer;
};

class PurchaseVerification : public ::testing::TestWithParam<VerifyCase> {};

// The verdict is the device's own record of the product; a product it never sold is "not
// verified" when a token claims it (a forged purchase) and "unknown" without any token.
TEST_P(PurchaseVerification, AnswersOnTheNextFrameFromThePurchasesTheDeviceRecorded) {
  const VerifyCase& c = GetParam();
  kittest::KitWorld world;
  PurchaseVerifier& verifier = world.host->Purchases();
  verifier.Configure("app-token", AttributionEnvironment::Sandbox);
  verifier.Init();
  if (c.recorded) verifier.SetAnswer("gems_500", c.recordedAs);
  std::vector<Answer> answers;
  const std::optional<std::string> token =
      c.token != nullptr ? std::optional<std::string>(c.token) : std::nullopt;
  verifier.VerifyPurchase(
      "gems_500", token, "payload",
      [&](const PurchaseVerifier::VerificationInfo& info) { answers.push_back(info.state); });
  EXPECT_TRUE(answers.empty()) << "as a server's answer would, it comes later";
  world.Frames(1);
  EXPECT_EQ(answers, std::vector<Answer>{c.answer});
  world.Frames(3);
  EXPECT_EQ(answers.size(), 1u);
  const std::vector<std::string> sent = world.Sent(PurchaseVerifier::kKit);
  EXPECT_EQ(sent, (std::vector<std::string>{"configure {}", "init {}",
                                            R"(verify {"product":"gems_500"})"}))
      << "the item token and payload stay out of the log";
}

INSTANTIATE_TEST_SUITE_P(
    Purchases, PurchaseVerification,
    ::testing::Values(
        VerifyCase{"Passed", true, State::Passed, "store-token", State::Passed},
        VerifyCase{"PassedWithoutAToken", true, State::Passed, nullptr, State::Passed},
        VerifyCase{"Failed", true, State::Failed, "store-token", State::Failed},
        VerifyCase{"AnswerWithoutAState", true, std::nullopt, "store-token", std::nullopt},
        VerifyCase{"ForgedToken", false, std::nullopt, "forged", State::NotVerified},
        VerifyCase{"EmptyToken", false, std::nullopt, "", State::Unknown},
        VerifyCase{"NoToken", false, std::nullopt, nullptr, State::Unknown}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PurchaseVerifier, QuestionsOfOneFrameAreAnsweredInTheOrderAsked) {
  kittest::KitWorld world;
  PurchaseVerifier& verifier = world.host->Purchases();
  verifier.Init();
  verifier.SetAnswer("a", State::Passed);
  verifier.SetAnswer("b", State::Failed);
  std::vector<std::string> heard;
  for (const char* product : {"b", "a", "c"}) {
    verifier.VerifyPurchase(product, "t", std::nullopt,
                            [&heard, product](const PurchaseVerifier::VerificationInfo& info) {
                              heard.push_back(product + std::string(info.state ? " state" : ""));
                            });
  }
  verifier.VerifyPurchase("a", "t", std::nullopt, nullptr);  // nobody waiting is fine too
  world.Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"b state", "a state", "c state"}));
}

// Set up or not is the module's business, but a purchase must not pass a module that was
// never started: it has checked nothing.
TEST(PurchaseVerifier, BeforeInitTheAnswerHasNoStateAndTheQuestionIsLogged) {
  kittest::KitWorld world;
  PurchaseVerifier& verifier = world.host->Purchases();
  verifier.SetAnswer("gems_500", State::Passed);
  engine::LogCapture log;
  std::vector<Answer> answers;
  verifier.VerifyPurchase(
      "gems_500", "store-token", std::nullopt,
      [&](const PurchaseVerifier::VerificationInfo& info) { answers.push_back(info.state); });
  world.Frames(1);
  EXPECT_EQ(answers, std::vector<Answer>{std::nullopt});
  EXPECT_EQ(log.Texts(engine::LogLevel::Error),
            std::vector<std::string>{"purchase verification: \"gems_500\" was asked about "
                                     "before the module was initialised"});
  EXPECT_FALSE(verifier.Initialized());
}

}  // namespace
}  // namespace kits

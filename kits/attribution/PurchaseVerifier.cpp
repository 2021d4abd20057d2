/*
 * Answers purchase checks from a table of verdicts kept per product and hands each result back one
 * frame later through the host. Init has to come before a check, because until then neither the
 * table nor the item token is consulted. Setup calls and checks also leave an event in the host's
 * recorder.
 */
#include "kits/attribution/PurchaseVerifier.h"

#include "engine/core/Log.h"
#include "kits/core/AnalyticsRecorder.h"
#include "kits/core/KitHost.h"

namespace kits {

PurchaseVerifier::PurchaseVerifier(KitHost& host) : host_(host) {}

void PurchaseVerifier::Configure(std::string appToken, AttributionEnvironment /*environment*/) {
  appToken_ = std::move(appToken);
  host_.Recorder().Record(kKit, "configure");
}

void PurchaseVerifier::Init() {
  initialized_ = true;
  host_.Recorder().Record(kKit, "init");
}

void PurchaseVerifier::SetAnswer(const std::string& productId,
                                 std::optional<VerificationState> state) {
  // A stored nullopt still counts as an entry: the check finds it and answers without a state
  // instead of falling back to the token.
  answers_[productId] = state;
}

void PurchaseVerifier::VerifyPurchase(const std::string& productId,
                                      const std::optional<std::string>& itemToken,
                                      const std::optional<std::string>& /*developerPayload*/,
                                      std::function<void(const VerificationInfo&)> answered) {
  VerificationInfo info;
  if (!initialized_) {
    // A module that was never set up has no verdict to give: saying "not verified" would
    // blame the purchase, and a recorded answer would pass it unchecked.
    engine::Log::Error("purchase verification: \"" + productId +
                       "\" was asked about before the module was initialised");
  } else if (const auto found = answers_.find(productId); found != answers_.end()) {
    info.state = found->second;
  } else {
    // With no recorded answer, a token such as "abc" gives NotVerified; an absent or empty one
    // gives Unknown.
    info.state = itemToken && !itemToken->empty() ? VerificationState::NotVerified
                                                  : VerificationState::Unknown;
  }
  host_.Recorder().Record(kKit, "verify", Parameters{{"product", productId}});
  // The verdict is captured by value, so a SetAnswer before the next frame no longer changes it.
  host_.AfterFrames(1, [info, answered = std::move(answered)] {
    if (answered) answered(info);
  });
}

}  // namespace kits

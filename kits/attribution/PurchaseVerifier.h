#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "kits/attribution/AttributionKit.h"

namespace kits {

class KitHost;

// The attribution service's store-purchase verification module. Without a store on this
// machine, a purchase is checked against the purchases this device has recorded (SetAnswer):
// an unknown product with an item token is "not verified", one without any token "unknown".
// The answer comes on the next frame, as a server's would; asked before Init, the module
// answers without a state.
class PurchaseVerifier {
 public:
  static constexpr const char* kKit = "purchase_verification";
  enum class VerificationState { Passed, Failed, Unknown, NotVerified };
  struct VerificationInfo {
    std::optional<VerificationState> state;
  };

  explicit PurchaseVerifier(KitHost& host);

  void Configure(std::string appToken, AttributionEnvironment environment);
  void Init();
  bool Initialized() const { return initialized_; }
  void VerifyPurchase(const std::string& productId, const std::optional<std::string>& itemToken,
                      const std::optional<std::string>& developerPayload,
                      std::function<void(const VerificationInfo&)> answered);
  // The answer for a product (nullopt: an answer without a state).
  void SetAnswer(const std::string& productId, std::optional<VerificationState> state);

 private:
  KitHost& host_;
  bool initialized_ = false;
  std::string appToken_;
  std::map<std::string, std::optional<VerificationState>> answers_;
};

}  // namespace kits

#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kits {

class KitHost;

enum class AttributionEnvironment { Sandbox, Production };

// One event for the attribution service, named by the service's token for it.
struct AttributionEvent {
  std::string token;
  std::optional<std::pair<double, std::string>> revenue;  // amount, currency code
  std::string transactionId;
  std::vector<std::pair<std::string, std::string>> callbackParameters;

  explicit AttributionEvent(std::string eventToken) : token(std::move(eventToken)) {}
  void SetRevenue(double amount, std::string currency) { revenue = {amount, std::move(currency)}; }
  void AddCallbackParameter(std::string key, std::string value) {
    callbackParameters.emplace_back(std::move(key), std::move(value));
  }
};

// The attribution service: install attribution by event tokens, revenue events.
class AttributionKit {
 public:
  static constexpr const char* kKit = "attribution";

  explicit AttributionKit(KitHost& host);

  void Configure(std::string appToken, AttributionEnvironment environment, bool sendInBackground);
  void Start();
  bool Started() const { return started_; }
  void TrackEvent(const AttributionEvent& event);
  const std::string& AppToken() const { return appToken_; }
  AttributionEnvironment Environment() const { return environment_; }

 private:
  KitHost& host_;
  std::string appToken_;
  AttributionEnvironment environment_ = AttributionEnvironment::Sandbox;
  bool started_ = false;
};

}  // namespace kits

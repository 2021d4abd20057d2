/*
 * Turns attribution calls into records in the host's analytics recorder. Configure keeps the token
 * and environment for later reading, Start raises a flag, and TrackEvent flattens an event into
 * one parameter map. TrackEvent checks neither of the other two, so an event is recorded whatever
 * was called before it.
 */
#include "kits/attribution/AttributionKit.h"

#include "kits/core/AnalyticsRecorder.h"
#include "kits/core/KitHost.h"

namespace kits {

namespace {

const char* EnvironmentName(AttributionEnvironment environment) {
  return environment == AttributionEnvironment::Production ? "production" : "sandbox";
}

}  // namespace

AttributionKit::AttributionKit(KitHost& host) : host_(host) {}

void AttributionKit::Configure(std::string appToken, AttributionEnvironment environment,
                               bool sendInBackground) {
  appToken_ = std::move(appToken);
  environment_ = environment;
  host_.Recorder().Record(kKit, "configure",
                          Parameters{{"environment", EnvironmentName(environment)},
                                     {"send_in_background", sendInBackground}});
}

void AttributionKit::Start() {
  started_ = true;
  host_.Recorder().Record(kKit, "start");
}

void AttributionKit::TrackEvent(const AttributionEvent& event) {
  Parameters recorded{{"token", event.token}};
  if (event.revenue) {
    recorded.Set("revenue", event.revenue->first);
    recorded.Set("currency", event.revenue->second);
  }
  if (!event.transactionId.empty()) recorded.Set("transaction_id", event.transactionId);
  // These go into the same map as token, revenue, currency and transaction_id, so they share one
  // set of names.
  for (const auto& [key, value] : event.callbackParameters)
    recorded.Set(key, value);
  host_.Recorder().Record(kKit, "track", recorded);
}

}  // namespace kits

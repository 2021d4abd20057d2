/*
 * Turns typed game events into entries of the host's analytics log. Each event method maps its
 * enums to fixed text, packs its arguments into Parameters and records them at once, with no queue
 * in between. None of them checks whether Initialize was called, so earlier events are recorded as
 * well.
 */
#include "kits/progression/ProgressionKit.h"

#include "kits/core/AnalyticsRecorder.h"
#include "kits/core/KitHost.h"

namespace kits {

namespace {

// There is no default case, so compilers can warn about an unhandled status; the last return
// covers values outside the enum.
const char* StatusName(ProgressionKit::ProgressionStatus status) {
  switch (status) {
    case ProgressionKit::ProgressionStatus::Start:
      return "start";
    case ProgressionKit::ProgressionStatus::Complete:
      return "complete";
    case ProgressionKit::ProgressionStatus::Fail:
      return "fail";
  }
  return "unknown";
}

const char* ActionName(ProgressionKit::AdAction action) {
  switch (action) {
    case ProgressionKit::AdAction::Show:
      return "show";
    case ProgressionKit::AdAction::Clicked:
      return "clicked";
    case ProgressionKit::AdAction::FailedShow:
      return "failed_show";
    case ProgressionKit::AdAction::RewardReceived:
      return "reward_received";
  }
  return "unknown";
}

const char* TypeName(ProgressionKit::AdType type) {
  switch (type) {
    case ProgressionKit::AdType::Video:
      return "video";
    case ProgressionKit::AdType::Interstitial:
      return "interstitial";
    case ProgressionKit::AdType::Banner:
      return "banner";
  }
  return "unknown";
}

}  // namespace

ProgressionKit::ProgressionKit(KitHost& host) : host_(host) {}

void ProgressionKit::Initialize() {
  host_.Recorder().Record(kKit, "initialize");
  // The call is recorded either way; neverReady_ only keeps the flag from being set.
  if (!neverReady_) initializeCalled_ = true;
}

// The caller's name becomes the event name as it is, so a design event called "ad" would share its
// name with the entries of AddAdEvent.
void ProgressionKit::AddDesignEvent(const std::string& name, const OptionalParameters& fields) {
  host_.Recorder().Record(kKit, name, fields);
}

void ProgressionKit::AddProgressionEvent(ProgressionStatus status, const std::string& level,
                                         std::optional<int> score) {
  Parameters parameters{{"status", StatusName(status)}, {"level", level}};
  // A missing score leaves the key out, while a score of 0 is recorded as 0.
  if (score) parameters.Set("score", *score);
  host_.Recorder().Record(kKit, "progression", parameters);
}

void ProgressionKit::AddAdEvent(AdAction action, AdType type, const std::string& network,
                                const std::string& placement) {
  host_.Recorder().Record(kKit, "ad",
                          Parameters{{"action", ActionName(action)},
                                     {"type", TypeName(type)},
                                     {"network", network},
                                     {"placement", placement}});
}

void ProgressionKit::SetCustomDimension01(const std::string& value) {
  dimension01_ = value;
  host_.Recorder().Record(kKit, "custom_dimension_01", Parameters{{"value", value}});
}

}  // namespace kits

/*
 * Records cloud analytics calls through the host's recorder and plays the service's start-up: a
 * dependency check answered a frame later, and a default app. LogEvent does not test for that app;
 * DefaultApp is the call that throws without it.
 */
#include "kits/cloud/CloudKit.h"

#include <stdexcept>

#include "kits/core/AnalyticsRecorder.h"
#include "kits/core/KitHost.h"

namespace kits {

CloudKit::CloudKit(KitHost& host) : host_(host) {}

const char* CloudKit::StatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached when the value lies outside the enum, as after a cast.
  return "Unknown";
}

void CloudKit::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completed) {
  host_.Recorder().Record(kKit, "check_dependencies");
  // status_ is read when the answer is delivered, so a SetDependencyStatus made after the request
  // but before the next frame still counts.
  host_.AfterFrames(1, [this, completed = std::move(completed)] {
    if (completed) completed(status_);
  });
}

void CloudKit::CreateDefaultApp() {
  hasApp_ = true;
  host_.Recorder().Record(kKit, "create_default_app");
}

const std::string& CloudKit::DefaultApp() const {
  if (!hasApp_) throw std::runtime_error("the cloud analytics default app does not exist yet");
  return appName_;
}

void CloudKit::LogEvent(const std::string& name, const std::vector<EventParameter>& parameters) {
  Parameters recorded;
  for (const auto& [key, value] : parameters)
    recorded.Set(key, value);
  host_.Recorder().Record(kKit, name, recorded);
}

}  // namespace kits

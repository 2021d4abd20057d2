/*
 * Records app events and plays out a start that finishes one frame after Init, with switches that
 * make it fail or never finish.
 */
#include "kits/social/SocialKit.h"

#include "kits/core/AnalyticsRecorder.h"
#include "kits/core/KitHost.h"

namespace kits {

SocialKit::SocialKit(KitHost& host) : host_(host) {}

void SocialKit::Init(std::function<void()> completed, std::function<void(bool)> visibility) {
  visibility_ = std::move(visibility);
  host_.Recorder().Record(kKit, "init");
  if (neverCompletes_) return;
  host_.AfterFrames(1, [this, completed = std::move(completed)] {
    // Set before the callback runs, so the callback can already ask IsInitialized.
    initialized_ = !failsToStart_;
    if (completed) completed();
  });
}

void SocialKit::ActivateApp() {
  host_.Recorder().Record(kKit, "activate_app");
}

void SocialKit::LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                            const OptionalParameters& parameters) {
  OptionalParameters recorded = parameters;
  if (valueToSum) {
    // Callers may pass no parameters at all, so the copy needs a set to hold the value.
    if (!recorded) recorded.emplace();
    recorded->Set("_valueToSum", *valueToSum);
  }
  host_.Recorder().Record(kKit, name, recorded);
}

}  // namespace kits

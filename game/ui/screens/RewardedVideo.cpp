/*
 * Builds a rewarded-video request whose callbacks report ad events to the progression kit and stop
 * or restart game time, then hands it to the publisher kit. Request comes first and Start last,
 * with the caller's own reward listener added in between. The placement is copied into the
 * callbacks that report it, since they run after Request has returned.
 */
#include "game/ui/screens/RewardedVideo.h"

#include "engine/core/Time.h"
#include "kits/core/KitHost.h"
#include "kits/progression/ProgressionKit.h"
#include "kits/publisher/PublisherKit.h"

namespace {

using Action = kits::ProgressionKit::AdAction;

void AdEvent(Action action, const std::string& placement) {
  kits::KitHost::Require().Progression().AddAdEvent(action, kits::ProgressionKit::AdType::Video, "",
                                                    placement);
}

}  // namespace

std::shared_ptr<kits::AdRequest> RewardedVideo::Request(const std::string& placement, int level) {
  auto request = std::make_shared<kits::AdRequest>();
  request->SetPlacement(placement).SetLevel(level);
  request->displayed.Add([placement](const std::string&) {
    AdEvent(Action::Show, placement);
    engine::Time::SetTimeScale(0.0f);
  });
  request->clicked.Add([placement](const std::string&) { AdEvent(Action::Clicked, placement); });
  request->rewardReceived.Add([placement](const std::string&, const kits::AdReward&) {
    AdEvent(Action::RewardReceived, placement);
  });
  // Time runs again here as well as on hidden, so a video that fails to show does not leave the
  // game frozen.
  request->failedToDisplay.Add([placement](const std::string&, int) {
    engine::Time::SetTimeScale(1.0f);
    AdEvent(Action::FailedShow, placement);
  });
  request->hidden.Add([](const std::string&) { engine::Time::SetTimeScale(1.0f); });
  return request;
}

void RewardedVideo::Start(const std::shared_ptr<kits::AdRequest>& request) {
  kits::PublisherKit& publisher = kits::KitHost::Require().Publisher();
  kits::Parameters start;
  start.Set(kStartPlacement, request->placement);
  // A request without a level is logged as level 0.
  start.Set(kStartLevel, request->level.value_or(0));
  publisher.RewardVideoStart(std::move(start));
  publisher.ShowRewardedVideo(request, -1);
}

/*
 * Hands out gems either at once or after a rewarded video, depending on the stored ShowGemAd flag.
 * While it is false, Offer runs the caller's callback straight away; otherwise it builds an ad
 * request whose callbacks pause the game, resume it and run the callback on reward. Grant pays out
 * and sets the flag, which sends later offers through the video.
 */
#include "game/ui/collections/GemGift.h"

#include <memory>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsManager.h"
#include "kits/core/KitHost.h"
#include "kits/progression/ProgressionKit.h"
#include "kits/publisher/AdRequest.h"
#include "kits/publisher/PublisherKit.h"

using GameSystem::PrefsManager;

namespace {

using Action = kits::ProgressionKit::AdAction;

void AdEvent(Action action, const std::string& placement) {
  kits::KitHost::Require().Progression().AddAdEvent(action, kits::ProgressionKit::AdType::Video, "",
                                                    placement);
}

void SetInteractable(const engine::Ref<engine::ui::Button>& button, bool interactable) {
  if (button) button->SetInteractable(interactable);
}

}  // namespace

void GemGift::Offer(engine::ui::Button* moreGems, std::function<void()> grant) const {
  if (!PrefsManager::ShowGemAd()) {
    grant();
    return;
  }
  // Held as a Ref because the callbacks run later and test it again before touching the button.
  const engine::Ref<engine::ui::Button> button(moreGems);
  // Blocks a second request while this one is pending; failure, closing and Grant each enable the
  // button again.
  SetInteractable(button, false);
  auto request = std::make_shared<kits::AdRequest>();
  request->SetPlacement(placement_);
  // The callbacks capture copies rather than this, so they do not depend on the GemGift still
  // existing.
  const std::string placement = placement_;
  // Picks one of two moments to log Show: when the ad appears, or just before it is requested.
  const bool logOnDisplay = showLogged_ == ShowLogged::OnDisplay;
  request->displayed.Add([placement, logOnDisplay](const std::string&) {
    if (logOnDisplay) AdEvent(Action::Show, placement);
    engine::Time::SetTimeScale(0.0f);
  });
  request->rewardReceived.Add(
      [grant = std::move(grant)](const std::string&, const kits::AdReward&) { grant(); });
  request->failedToDisplay.Add([placement, button](const std::string&, int) {
    AdEvent(Action::FailedShow, placement);
    engine::Time::SetTimeScale(1.0f);
    SetInteractable(button, true);
  });
  // Also runs when the player closes the ad without a reward, so time must restart here and not
  // just in Grant.
  request->hidden.Add([button](const std::string&) {
    engine::Time::SetTimeScale(1.0f);
    SetInteractable(button, true);
  });
  request->clicked.Add([placement](const std::string&) { AdEvent(Action::Clicked, placement); });
  kits::PublisherKit& publisher = kits::KitHost::Require().Publisher();
  publisher.RewardVideoStart(kits::Parameters{{std::string(kRewardStart), placement_}});
  if (!logOnDisplay) AdEvent(Action::Show, placement_);
  publisher.ShowRewardedVideo(request, -1);
}

void GemGift::Grant(engine::ui::Button* moreGems, engine::GameObject* adIcon) const {
  // Time and the button are restored here too, so a payout does not rely on the hidden callback
  // having run.
  engine::Time::SetTimeScale(1.0f);
  // Set before RefreshAdIcon, which reads this flag to decide whether the icon shows.
  PrefsManager::SetShowGemAd(true);
  RefreshAdIcon(adIcon);
  if (moreGems != nullptr) moreGems->SetInteractable(true);
  GameEvents::Publish(GameEvents::AddToWallet{kGems});
  kits::KitHost::Require().Publisher().RewardVideoEnd(
      kits::Parameters{{std::string(kRewardEnd), placement_}});
  AdEvent(Action::RewardReceived, placement_);
}

void GemGift::RefreshAdIcon(engine::GameObject* adIcon) {
  if (adIcon != nullptr) adIcon->SetActive(PrefsManager::ShowGemAd());
}

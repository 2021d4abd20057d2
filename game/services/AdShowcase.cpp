/*
 * Waits for the delay, then makes one publisher request chosen by the text in show. Full-screen
 * ads also get callbacks that stop game time on display and start it again when the ad is hidden
 * or fails; the other choices leave time alone.
 */
#include "game/services/AdShowcase.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/serial/TypeBuilder.h"
#include "kits/core/KitHost.h"
#include "kits/publisher/PublisherKit.h"

void AdShowcase::Describe(engine::TypeBuilder<AdShowcase>& type) {
  type.Field("show", &AdShowcase::show);
  type.Field("delay", &AdShowcase::delay);
}

void AdShowcase::OnFirstFrame() {
  StartRoutine(Ask());
}

engine::Routine AdShowcase::Ask() {
  co_await engine::WaitSeconds(delay);
  kits::PublisherKit& publisher = kits::KitHost::Require().Publisher();
  if (show == "Banner") {
    publisher.CreateBanner();
    publisher.ShowBanner();
  } else if (show == "Consent") {
    publisher.ShowConsentDialog();
  } else if (show == "Review") {
    publisher.RequestReview();
  } else if (show == "Rewarded" || show == "Interstitial") {
    auto request = std::make_shared<kits::AdRequest>();
    request->SetPlacement("Showcase");
    // Every way out of a displayed ad has to set the scale back to 1, or the game would stay
    // frozen; hidden and failedToDisplay both do.
    request->displayed.Add([](const std::string&) { engine::Time::SetTimeScale(0.0f); });
    request->hidden.Add([](const std::string&) { engine::Time::SetTimeScale(1.0f); });
    request->failedToDisplay.Add([this](const std::string&, int code) {
      engine::Time::SetTimeScale(1.0f);
      engine::Log::Warning("the showcased ad failed to display (" + std::to_string(code) + ")",
                           this);
    });
    if (show == "Rewarded") {
      publisher.ShowRewardedVideo(request, -1);
    } else {
      publisher.ShowInterstitial(request, -1);
    }
  } else {
    // The comparison is exact, so "banner" in lower case ends up here.
    engine::Log::Error("AdShowcase: nothing called \"" + show +
                           "\" to show (Rewarded, Interstitial, Banner, Consent or Review)",
                       this);
  }
}

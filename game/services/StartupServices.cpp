/*
 * Brings the remote slingshot switch into the game's config and puts up the banner, both tied to
 * ad mediation coming up. Each callback looks the kit host up again when it runs and does nothing
 * if there is none by then, since the call may come long after the step was asked for.
 */
#include "game/services/StartupServices.h"

#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "kits/core/KitHost.h"
#include "kits/mediation/MediationKit.h"
#include "kits/progression/ProgressionKit.h"
#include "kits/publisher/PublisherKit.h"

namespace StartupServices {

std::string SlingshotLogLine(bool slingshotInput) {
  return std::string(kSlingshotLogPrefix) + (slingshotInput ? "True" : "False") +
         std::string(kSlingshotLogSuffix);
}

void RunRemoteSwitchStep() {
  if (kits::KitHost::Current() == nullptr) return;
  kits::KitHost::Current()->Publisher().RunWhenMediationInitialized([] {
    kits::KitHost* host = kits::KitHost::Current();
    if (host == nullptr) return;
    engine::Log::Info(SlingshotLogLine(GameManager::playerConfig.slingshotInput));
    // Starts from a default config and copies only slingshotInput across, so any other field goes
    // back to its default.
    GameManager::PlayerConfig config;
    config.slingshotInput = host->Publisher().LoadPlayerConfig().slingshotInput;
    GameManager::playerConfig = config;
    host->Progression().SetCustomDimension01(
        std::string(config.slingshotInput ? kSlingshotGroup : kButtonGroup));
  });
}

void ShowBanner() {
  kits::KitHost* host = kits::KitHost::Current();
  if (host == nullptr) return;
  const auto show = [] {
    if (kits::KitHost* current = kits::KitHost::Current()) {
      current->Publisher().CreateBanner();
      current->Publisher().ShowBanner();
    }
  };
  if (host->Mediation().IsInitialized()) {
    show();
  } else {
    host->Publisher().RunWhenMediationInitialized(show);
  }
}

}  // namespace StartupServices

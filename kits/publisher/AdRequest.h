#pragma once

#include <optional>
#include <string>

#include "kits/core/CallbackList.h"
#include "kits/core/Parameters.h"
#include "kits/mediation/MediationKit.h"

namespace kits {

// One ad that a screen asks the publisher kit for: a rewarded video or an interstitial. Make
// one request per show, set what is known, attach the callbacks, then hand it to
// PublisherKit::ShowRewardedVideo or ShowInterstitial (passing -1 as the level argument).
//
// What a screen may rely on:
// - Exactly one of these ends every show of a rewarded video: `failedToDisplay` (nothing was
//   shown: no ad loaded, another ad on screen, a display error), or `displayed` followed
//   later by `hidden`. `rewardReceived` comes between `displayed` and `hidden` when the player
//   watched to the end, and at most once. `clicked` may come any number of times between
//   `displayed` and `hidden`.
// - An interstitial ends the same way, without `rewardReceived`; but the kit's pacing may also
//   skip it without calling anything at all (too early in a player's life, too soon after the
//   last one, or while a level is being played). A screen never waits on an interstitial's
//   callbacks to move on.
// - Callbacks run on the main thread in the advance phase of a frame or inside the Show call
//   itself (a failure to display is reported at once); never after the request has been
//   dropped by the kit. The game's time keeps running while an ad is on screen unless the
//   screen sets the time scale to 0 in `displayed` (and back to 1 in `hidden`, and in
//   `failedToDisplay` and after the reward where its own rules say so).
// - The ad unit id passed to every callback is the mediation kit's; the error code is one of
//   MediationKit's kError… codes.
// The first use of each gift or unlock is free: that rule is the screens', not the kit's.
struct AdRequest {
  // Names the spot in the game ("EndLevel", "MoreGems_Skins"); the kit's own analytics use it.
  std::string placement;
  std::optional<int> level;
  Parameters eventParameters;

  CallbackList<const std::string&> displayed;
  CallbackList<const std::string&> clicked;
  CallbackList<const std::string&> hidden;
  CallbackList<const std::string&, int> failedToDisplay;
  CallbackList<const std::string&, const AdReward&> rewardReceived;

  AdRequest& SetPlacement(std::string name) {
    placement = std::move(name);
    return *this;
  }
  AdRequest& SetLevel(int number) {
    level = number;
    return *this;
  }
  AdRequest& AddEventParameter(std::string_view name, ParamValue value) {
    eventParameters.Set(name, std::move(value));
    return *this;
  }
};

}  // namespace kits

#pragma once

#include <memory>
#include <string>

#include "kits/publisher/AdRequest.h"

// A rewarded video as every screen asks for one: the analytics ad events of each callback, the
// game frozen while the video is on screen, and the start event logged before the show. The
// caller adds what the reward does, then calls Start.
class RewardedVideo {
 public:
  static constexpr const char* kStartPlacement = "RV Start";
  static constexpr const char* kStartLevel = "Level";

  static std::shared_ptr<kits::AdRequest> Request(const std::string& placement, int level);
  static void Start(const std::shared_ptr<kits::AdRequest>& request);
};

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvents.h"
#include "game/core/Prefs.h"
#include "game/ui/UIController.h"
#include "game/ui/screens/EndView.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

class LeaderboardViewController;
class SkateBaseActivity;

// Pays out the level: the bonus of gems times multiplier (free the first time, then for a
// video), the bar towards the next skater, an interstitial or the one review request, then
// the leaderboard or straight on. The only publisher of ActivityComplete.
class EndViewController : public UIController<EndView> {
 public:
  static constexpr std::string_view kLevelPrefix = "Level ";
  static constexpr std::string_view kMultiplierPrefix = "X";
  static constexpr std::string_view kReviewShownKey = GameSystem::Strings::Prefs::ReviewShown;
  static constexpr std::string_view kInterstitialPlacement = "EndLevel";
  static constexpr std::string_view kVideoPlacement = "coin_multiplier";
  static constexpr std::string_view kGrantPlacement = "Bonus";
  static constexpr float kOpenDelay = 1.5f;
  static constexpr float kSkipDelay = 2.5f;
  static constexpr float kUnlockWait = 0.4f;
  // How long the numbers take to count up to what they show.
  static constexpr float kCountSeconds = 0.8f;

  engine::Ref<SkateBaseActivity> activity;
  int32_t level = 0;
  int32_t multiplier = 0;
  int32_t gemsCollected = 0;
  engine::Ref<LeaderboardViewController> leaderboardViewController;

  void Init() override;

  // "Bonus 4X Coins" for a multiplier of 4.
  static std::string BonusName(int32_t mult);

  static void Describe(engine::TypeBuilder<EndViewController>& type);

 protected:
  void SubscribeToGameEvents() override;

 private:
  void OnEndLevelText(const GameEvents::EndLevelText& record);
  void OnUpdatedWallet(const GameEvents::UpdatedWallet& record);
  void OnActivitySatisfied();
  void Claim();
  void GrantReward(int32_t amount, int32_t mult);
  void Continue();
  void ShowInterstitial();
  engine::Routine ShowSkipLater();
  engine::Routine FillUnlockProgress();
  engine::Routine RequestReviewOnceCounted();
  void CountTotalTo(int64_t balance);

  // While the bonus video is on screen the game stands still, reward or not; only its end
  // sets the game going again.
  bool videoOnScreen_ = false;
  int64_t shownTotal_ = 0;
  uint64_t leaderboardNextListener_ = 0;  // 0 until the screen first opens
  engine::tween::Tween totalCount_;
  std::vector<engine::tween::Tween> payoutCounts_;  // the level's numbers counting up
};

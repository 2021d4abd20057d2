#include "game/ui/screens/EndViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/store/Store.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/activities/ActivityManager.h"
#include "game/activities/SkateBaseActivity.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/PrefsManager.h"
#include "game/core/Wallet.h"
#include "game/ui/collections/SkinsConfig.h"
#include "game/ui/screens/LeaderboardViewController.h"
#include "game/ui/screens/RewardedVideo.h"
#include "kits/core/KitHost.h"
#include "kits/progression/ProgressionKit.h"
#include "kits/publisher/PublisherKit.h"

using GameSystem::PrefsManager;

namespace {

using Action = kits::ProgressionKit::AdAction;
using AdType = kits::ProgressionKit::AdType;

void AdEvent(Action action, AdType type, std::string_view placement) {
  kits::KitHost::Require().Progression().AddAdEvent(action, type, "", std::string(placement));
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

template <typename W>
void SetActive(const engine::Ref<W>& widget, bool active) {
  // A widget is switched through the object it sits on, so anything below that object goes with
  // it.
  if (widget) widget->gameObject()->SetActive(active);
}

constexpr std::string_view kCountTick = "CountTick";

// Counts a label from `from` up to `to`, so that a payout reads as gems arriving rather than
// a number swapped for another.
// A label that ticks does so as its number moves on, no faster than a tick can be told apart.
engine::tween::Tween CountUp(engine::ui::Text& label, int64_t from, int64_t to, float seconds,
                             bool ticks = false) {
  constexpr double kTickSpacing = 0.06;
  label.text = std::to_string(from);
  engine::Ref<engine::ui::Text> target(&label);
  // The getter and setter share this value, which must outlive the call because the tween runs
  // them later.
  auto shown = std::make_shared<float>(static_cast<float>(from));
  // Starting one spacing in the past lets the first change tick even at time zero.
  auto lastTick = std::make_shared<double>(-kTickSpacing);
  return engine::tween::To([shown] { return *shown; },
                           [target, shown, lastTick, ticks](float value) {
                             // Compares rounded values, since a frame may move the float without
                             // changing the number on the label. Going from 4.1 to 4.4 stays at 4
                             // and makes no sound.
                             const bool moved = std::llround(value) != std::llround(*shown);
                             *shown = value;
                             if (target) target->text = std::to_string(std::llround(value));
                             const double now = engine::Time::RealTime();
                             if (ticks && moved && now - *lastTick >= kTickSpacing) {
                               *lastTick = now;
                               engine::Audio::Play(kCountTick);
                             }
                           },
                           static_cast<float>(to), seconds, &label)
      .SetEase(engine::tween::Ease::OutCubic)
      .OnComplete([target, to] {
        // Writes the whole number itself, because a float cannot hold every integer above
        // 16,777,216: a target of 16,777,217 would end one short.
        if (target) target->text = std::to_string(to);
      });
}

}  // namespace

void EndViewController::Describe(engine::TypeBuilder<EndViewController>& type) {
  DescribeController<EndViewController>(type);
}

// A multiplier of 3 gives "Bonus 3X Coins". The same text is the ad placement and the value
// reported when the reward is paid.
std::string EndViewController::BonusName(int32_t mult) {
  return "Bonus " + std::to_string(mult) + "X Coins";
}

void EndViewController::Init() {
  UIController::Init();
  // The scene may have no leaderboard; later uses test for it.
  leaderboardViewController =
      gameObject()->scene()->FindObjectOfType<LeaderboardViewController>(true);
  EndView& end = RequiredView();
  if (end.nextBtn) end.nextBtn->onClick.AddListener([this] { Continue(); });
  if (end.claimBtn) end.claimBtn->onClick.AddListener([this] { Claim(); });
}

void EndViewController::SubscribeToGameEvents() {
  UIController::SubscribeToGameEvents();
  Listen(&EndViewController::OnEndLevelText);
  Listen(&EndViewController::OnUpdatedWallet);
  // The delay puts time between the end of play and the opening of the screen. AddTo ties the
  // subscription to this controller.
  GameEvents::Receive<GameEvents::ActivitySatisfied>()
      .Delay(kOpenDelay)
      .Subscribe([this](const GameEvents::ActivitySatisfied&) { OnActivitySatisfied(); })
      .AddTo(*this);
}

void EndViewController::OnEndLevelText(const GameEvents::EndLevelText& record) {
  // The cast yields null both for no activity and for one of another kind, and either stops here
  // with an error, before any stored value has changed.
  auto* skating = dynamic_cast<SkateBaseActivity*>(ActivityManager::CurrentActivity());
  if (skating == nullptr) {
    throw std::runtime_error(TypeName() +
                             ": the level being played is not a skating activity; the level "
                             "list names an activity of another kind");
  }
  activity = skating;
  // The record counts from zero and players from one, so index 0 is level 1.
  level = record.levelIndex + 1;
  if (RequiredView().levelTxt)
    RequiredView().levelTxt->text = std::string(kLevelPrefix) + std::to_string(level);
}

void EndViewController::OnUpdatedWallet(const GameEvents::UpdatedWallet& record) {
  CountTotalTo(record.Balance);
}

void EndViewController::CountTotalTo(int64_t balance) {
  engine::ui::Text* total = RequiredView().totalCoin.Get();
  if (total == nullptr) return;
  // Two running counts would both write the label, so the old one ends first.
  totalCount_.Kill();
  // Out of sight there is nothing to watch: the number is simply set.
  if (RequiredView().gameObject()->ActiveInHierarchy() && balance != shownTotal_) {
    totalCount_ = CountUp(*total, shownTotal_, balance, kCountSeconds);
  } else {
    total->text = std::to_string(balance);
  }
  // Holds the target, not the number visible in mid-count. If a count from 100 to 150 is
  // interrupted by a balance of 180, the next one starts at 150.
  shownTotal_ = balance;
}

void EndViewController::OnActivitySatisfied() {
  EndView& end = RequiredView();
  if (activity) {
    multiplier = activity->LevelMultPointsCollected() + 1;
    gemsCollected = activity->LevelGemsCollected();
  }
  const bool needsVideo = PrefsManager::ShowCoinAd();
  if (end.claimBtn) end.claimBtn->SetInteractable(true);
  SetActive(end.adIcon, needsVideo);
  SetActive(end.nextBtn, false);
  if (needsVideo) StartRoutine(ShowSkipLater());

  if (PrefsManager::ReviewShown() || PrefsManager::LevelsCompleted() < 2) {
    ShowInterstitial();
  } else {
    StartRoutine(RequestReviewOnceCounted());
  }

  end.Show();
  SetActive(end.confettiObj, true);
  if (end.claimBtn) {
    // The claim breathes until it is taken, so the eye goes there first.
    engine::tween::Scale(*end.claimBtn->transform(), 1.06f, 0.45f)
        .SetEase(engine::tween::Ease::InOutSine)
        .SetLoops(-1, engine::tween::LoopType::Yoyo)
        .SetLink(*end.claimBtn->gameObject());
  }
  // The level's gems pour into the total as the screen opens.
  const Wallet* wallet = Wallet::Instance();
  const int64_t balance = wallet != nullptr ? wallet->Balance() : 0;
  shownTotal_ = std::max<int64_t>(0, balance - gemsCollected);
  CountTotalTo(balance);
  StartRoutine(FillUnlockProgress());
  if (end.adMultiplier)
    end.adMultiplier->text = std::string(kMultiplierPrefix) + std::to_string(multiplier);
  payoutCounts_.clear();
  if (end.adReward) {
    payoutCounts_.push_back(
        CountUp(*end.adReward, 0, int64_t{multiplier} * gemsCollected, kCountSeconds));
  }
  if (end.scoreTxt)
    payoutCounts_.push_back(CountUp(*end.scoreTxt, 0, gemsCollected, kCountSeconds, true));
  for (const engine::Ref<engine::ui::Text>& label : end.earnedCoin) {
    if (label) payoutCounts_.push_back(CountUp(*label, 0, gemsCollected, kCountSeconds));
  }
  // Wired only once the screen has opened: the home screen shows the same leaderboard, and its
  // next button must not end a level there. One listener however often the screen opens, or
  // one tap would end the level twice.
  if (leaderboardViewController && leaderboardViewController->View() &&
      leaderboardViewController->View()->btnNext) {
    engine::ui::UiEvent<>& next = leaderboardViewController->View()->btnNext->onClick;
    if (leaderboardNextListener_ != 0) next.RemoveListener(leaderboardNextListener_);
    leaderboardNextListener_ =
        next.AddListener([] { GameEvents::Publish(GameEvents::ActivityComplete{}); });
  }
}

void EndViewController::ShowInterstitial() {
  const int completed = PrefsManager::LevelsCompleted();
  auto request = std::make_shared<kits::AdRequest>();
  request->SetPlacement(std::string(kInterstitialPlacement))
      .SetLevel(completed)
      .AddEventParameter("Level", int64_t{completed});
  request->displayed.Add([](const std::string&) {
    AdEvent(Action::Show, AdType::Interstitial, kInterstitialPlacement);
    // The game stands still behind the ad. Both ways out, hidden and failed to display, set the
    // time scale back to 1. None of these callbacks uses the controller, so they do not depend on
    // it still being there.
    engine::Time::SetTimeScale(0.0f);
  });
  request->hidden.Add([](const std::string&) { engine::Time::SetTimeScale(1.0f); });
  request->clicked.Add([](const std::string&) {
    AdEvent(Action::Clicked, AdType::Interstitial, kInterstitialPlacement);
  });
  request->failedToDisplay.Add([](const std::string&, int) {
    AdEvent(Action::FailedShow, AdType::Interstitial, kInterstitialPlacement);
    engine::Time::SetTimeScale(1.0f);
  });
  kits::KitHost::Require().Publisher().ShowInterstitial(request, -1);
}

void EndViewController::Claim() {
  // No video is needed, so the reward is paid at once and the rest of the method is skipped.
  if (!PrefsManager::ShowCoinAd()) {
    GrantReward(gemsCollected, multiplier);
    return;
  }
  const std::string bonus = BonusName(multiplier);
  auto request = std::make_shared<kits::AdRequest>();
  request->SetPlacement(bonus).SetLevel(level).AddEventParameter(
      "CoinsRewarded", int64_t{multiplier} * gemsCollected);
  // A second tap while the video is loading would request another one. If the video fails to
  // display, the button is turned back on.
  if (RequiredView().claimBtn) RequiredView().claimBtn->SetInteractable(false);
  // The video may outlive the screen; its callbacks reach this controller only while it is
  // there.
  engine::Ref<EndViewController> self(this);
  request->displayed.Add([self](const std::string&) {
    AdEvent(Action::Show, AdType::Video, kVideoPlacement);
    engine::Time::SetTimeScale(0.0f);
    // Tells GrantReward that the time scale must stay at 0 until the hidden callback.
    if (self) self->videoOnScreen_ = true;
  });
  request->rewardReceived.Add([self](const std::string&, const kits::AdReward&) {
    if (self) self->GrantReward(self->gemsCollected, self->multiplier);
  });
  request->failedToDisplay.Add([self](const std::string&, int) {
    engine::Time::SetTimeScale(1.0f);
    AdEvent(Action::FailedShow, AdType::Video, kVideoPlacement);
    if (self && self->RequiredView().claimBtn) self->RequiredView().claimBtn->SetInteractable(true);
  });
  request->hidden.Add([self](const std::string&) {
    engine::Time::SetTimeScale(1.0f);
    if (self) self->videoOnScreen_ = false;
  });
  request->clicked.Add(
      [](const std::string&) { AdEvent(Action::Clicked, AdType::Video, kVideoPlacement); });
  kits::PublisherKit& publisher = kits::KitHost::Require().Publisher();
  kits::Parameters start;
  start.Set(RewardedVideo::kStartPlacement, bonus);
  start.Set("LevelsCleared", level);
  // The start is reported before the video is asked for, so attempts that fail to display are
  // included.
  publisher.RewardVideoStart(std::move(start));
  publisher.ShowRewardedVideo(request, -1);
}

void EndViewController::GrantReward(int32_t amount, int32_t mult) {
  // A video pays while it is still up, ahead of its close; the game waits for that.
  if (!videoOnScreen_) engine::Time::SetTimeScale(1.0f);
  PrefsManager::SetShowCoinAd(true);
  // Saturating, as the level's own sum is: a level of the most gems an int holds times five
  // must pay the most, not wrap round to a debt.
  const int64_t reward =
      std::clamp<int64_t>(int64_t{amount} * mult, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max());
  GameEvents::Publish(GameEvents::AddToWallet{static_cast<int32_t>(reward)});
  kits::Parameters end;
  end.Set("RV End", BonusName(mult));
  end.Set("LevelsCleared", level);
  kits::KitHost::Require().Publisher().RewardVideoEnd(std::move(end));
  AdEvent(Action::RewardReceived, AdType::Video, kGrantPlacement);
  Continue();
}

void EndViewController::Continue() {
  EndView& end = RequiredView();
  SetActive(end.scoreObjects, false);
  SetActive(end.claimBtn, false);
  SetActive(end.slider, false);
  SetActive(end.nextBtn, false);
  // With one level completed the activity ends right here. From two on the leaderboard comes
  // first, and its next button, wired when this screen opened, publishes the completion instead.
  if (PrefsManager::LevelsCompleted() > 1) {
    GameEvents::Publish(GameEvents::ShowLeaderboard{});
    if (leaderboardViewController && leaderboardViewController->View())
      SetActive(leaderboardViewController->View()->privateSafeArea, false);
  } else {
    GameEvents::Publish(GameEvents::ActivityComplete{});
  }
}

// The review is asked once the payout has been read, not over numbers still counting: the
// screen opens, its numbers count, then the dialog comes (and holds the game while it is up).
// Only a request that was made is remembered, so a screen left before its numbers ended asks
// at the next one.
engine::Routine EndViewController::RequestReviewOnceCounted() {
  co_await engine::NextFrame();
  co_await engine::WaitUntil([this] {
    if (totalCount_.IsActive()) return false;
    return std::none_of(payoutCounts_.begin(), payoutCounts_.end(),
                        [](const engine::tween::Tween& count) { return count.IsActive(); });
  });
  PrefsManager::SetReviewShown();
  kits::KitHost::Require().Publisher().RequestReview();
}

// Started only when the claim needs a video, so that the offer stands alone for a while before it
// can be declined.
engine::Routine EndViewController::ShowSkipLater() {
  co_await engine::WaitSeconds(kSkipDelay);
  SetActive(RequiredView().nextBtn, true);
}

engine::Routine EndViewController::FillUnlockProgress() {
  PrefsManager::SetIsNextUnlockSkin(true);
  engine::ui::Image* bar = RequiredView().progressSlider.Get();
  const SkinsConfig& skins = ConfigLibrary::RequireConfig<SkinsConfig>("EndViewController");
  // With no skin left to offer the bar simply stands full, and the early return keeps NewUnlock
  // from being published.
  if (skins.NextSkinToOffer() == nullptr) {
    if (bar) bar->SetFillAmount(1.0f);
    co_return;
  }
  const float progress = PrefsManager::SkinUnlockProgress();
  if (bar) bar->SetFillAmount(0.0f);
  float t = 0.0f;
  while (t < 1.0f) {
    co_await engine::NextFrame();
    // Gains 2 per second of game time, so the fill takes half a second at any frame rate. At a
    // progress of 0.6 the bar stands at 0.3 halfway through.
    t += 2.0f * engine::Time::DeltaTime();
    // The cap matters on the last frame, where t can pass 1 and would push the bar beyond the real
    // progress.
    if (bar) bar->SetFillAmount(progress * std::min(t, 1.0f));
  }
  if (bar) bar->SetFillAmount(progress);
  co_await engine::WaitSeconds(kUnlockWait);
  // Only a full bar offers the unlock; at a progress of 0.6 the routine ends here.
  if (bar != nullptr && RequiredView().progressSlider && bar->FillAmount() >= 1.0f) {
    // The full bar gives a little jolt as the new skater is offered.
    if (engine::GameObject* slider = RequiredView().slider.Get()) {
      engine::tween::PunchScale(*slider->transform(), glm::vec3(0.12f), 0.45f, 6).SetLink(*slider);
    }
    GameEvents::Publish(GameEvents::NewUnlock{true});
  }
}

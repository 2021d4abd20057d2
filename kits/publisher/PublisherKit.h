#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kits/core/CallbackList.h"
#include "kits/core/Parameters.h"
#include "kits/publisher/AdRequest.h"

namespace kits {

class KitHost;

// The remote player configuration the publisher kit fills from the mediation service's
// remote variables.
struct PlayerRemoteConfig {
  bool slingshotInput = false;
};

// Whether data-protection consent rules apply to the player: not set until the kit is
// initialised, unknown when the player's region cannot be told.
enum class ConsentStatus { NotSet, Applies, DoesNotApply, Unknown };

// The publisher's kit: the game's own analytics (raised again on two streams, the general one
// and the user-acquisition one, for the other services to pick up), the ad requests of the
// screens, the banner, the store-review prompt, the data-protection consent and the remote
// player configuration. It counts as initialised once the mediation service is.
class PublisherKit {
 public:
  static constexpr const char* kKit = "publisher";
  // The names its analytics events go by, on the streams and in the log.
  static constexpr const char* kLevelStarted = "level_started";
  static constexpr const char* kLevelComplete = "level_complete";
  static constexpr const char* kRewardVideoStart = "rv_start";
  static constexpr const char* kRewardVideoEnd = "rv_end";
  static constexpr const char* kContentUnlocked = "content_unlocked";
  static constexpr const char* kFirstOpen = "first_open";
  // The player's region as a two-letter code, for a test or a tester to pick; without it the
  // region of the system's locale.
  static constexpr std::string_view kConsentRegion = "consent_region";

  explicit PublisherKit(KitHost& host);

  // The two analytics streams: level completions, the events that tell a player's worth to
  // whoever brought them, go on the user-acquisition one; every other event on the general one.
  CallbackList<const std::string&, const OptionalParameters&>& GeneralAnalytics() {
    return general_;
  }
  CallbackList<const std::string&, const OptionalParameters&>& AcquisitionAnalytics() {
    return acquisition_;
  }
  // Fired once, when the kit is initialised (the mediation service is up).
  CallbackList<>& OnInitialized() { return initialized_; }
  bool IsInitialized() const;
  // Runs `work` once the mediation service is initialised: at once when it already is.
  void RunWhenMediationInitialized(std::function<void()> work);
  PlayerRemoteConfig LoadPlayerConfig() const;

  // The game's analytics events.
  void LevelStarted(Parameters parameters);
  void LevelComplete(Parameters parameters);
  void RewardVideoStart(Parameters parameters);
  void RewardVideoEnd(Parameters parameters);
  void ContentUnlocked(Parameters parameters);

  // Ads (see AdRequest for what the callbacks promise). `level` -1 means no level.
  void ShowRewardedVideo(std::shared_ptr<AdRequest> request, int level);
  void ShowInterstitial(std::shared_ptr<AdRequest> request, int level);
  void CreateBanner();  // at the bottom centre
  void ShowBanner();

  // The in-game review prompt.
  void RequestReview();
  // The data-protection consent: asked once, on the first start; the answer is stored and
  // can be changed from the settings.
  void ShowConsentIfNeeded();
  // The first start asks once the kit is up; until the player answers, the banner waits.
  void AskConsentOnStart();
  void ShowConsentDialog();
  std::optional<bool> Consent() const;
  ConsentStatus UserConsentStatus() const;
  // Where the rules apply: the European Economic Area, the United Kingdom and Switzerland.
  static bool ConsentAppliesIn(std::string_view region);
  // "de_DE.UTF-8" → "DE"; empty for a locale that names no region ("C", "POSIX", "en").
  static std::string RegionOfLocale(std::string_view locale);
  void SetConsent(bool granted);

  // Pacing of interstitials: why the last request was skipped, empty when it was not.
  std::string PacingRefusal() const;

 private:
  void Log(const std::string& name, const OptionalParameters& parameters, bool acquisition);
  void NoteLevelEvent(const Parameters& parameters, bool complete);
  double PlaySeconds() const;

  KitHost& host_;
  CallbackList<const std::string&, const OptionalParameters&> general_;
  CallbackList<const std::string&, const OptionalParameters&> acquisition_;
  CallbackList<> initialized_;
  bool initializedFired_ = false;
  bool bannerCreated_ = false;
  bool consentAwaited_ = false;  // asked on this start and not answered yet
  bool bannerWaiting_ = false;   // shown once the consent is answered
  bool inLevel_ = false;
  double levelStartedAt_ = 0.0;
  std::optional<double> lastInterstitialAt_;
};

}  // namespace kits

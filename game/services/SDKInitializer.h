#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/serial/Color.h"
#include "game/core/Prefs.h"
#include "kits/attribution/AttributionKit.h"
#include "kits/attribution/PurchaseVerifier.h"
#include "kits/core/CallbackList.h"
#include "kits/core/Parameters.h"
#include "kits/mediation/MediationKit.h"

namespace engine {
template <typename T>
class TypeBuilder;
}
namespace kits {
class KitHost;
}

// Starts the outside service kits and routes analytics between them. One lives in the boot
// scene and, with dontDestroy, outlives every scene load. Events sent before it exists, or
// before a kit is up, wait in that kit's queue and go out in order when the kit starts; a kit
// that fails to start keeps queueing for the rest of the run. It also sets up the ad formats
// and remote variables of the mediation kit and offers the show operations and callback lists
// of the ads.
class SDKInitializer : public engine::Component {
 public:
  struct AdIds {
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string mrecAdUnitId;

    static void Describe(engine::TypeBuilder<AdIds>& type);
  };

  // One row of the attribution kit's event-token table.
  struct AttributionEvents {
    std::string name;
    std::string iosToken;
    std::string androidToken;

    static void Describe(engine::TypeBuilder<AttributionEvents>& type);
  };

  struct EventData {
    std::string eventName;
    kits::OptionalParameters parameters;

    bool operator==(const EventData&) const = default;
  };

  using Empty = kits::CallbackList<>;
  using String = kits::CallbackList<const std::string&>;
  using StringInt = kits::CallbackList<const std::string&, int>;
  using StringReward = kits::CallbackList<const std::string&, const kits::AdReward&>;
  using StringString = kits::CallbackList<const std::string&, const std::string&>;

  // Remote variable read for the experiment group of social events.
  static constexpr std::string_view kExperimentGroup = "ab_experiment_group";
  // Stored keys this component reads (and, for the first session, writes once).
  static constexpr std::string_view kFirstSessionDateKey =
      GameSystem::Strings::Prefs::FirstSessionDate;
  static constexpr std::string_view kNoAdsPurchasedKey = GameSystem::Strings::Prefs::NoAdsPurchased;
  // Seconds of game time before a failed ad load is tried again.
  static constexpr float kRetrySeconds = 3.0f;

  // Designer-set; nothing here writes them.
  bool dontDestroy = true;
  bool initializeSocial = false;
  bool initializeCloud = false;
  bool initializeAttribution = false;
  bool initializePurchaseVerification = false;
  std::vector<AttributionEvents> attributionEvents;
  kits::AttributionEnvironment attributionEnvironment = kits::AttributionEnvironment::Sandbox;
  std::string androidAppToken;
  std::string iosAppToken;
  bool initializeMediation = true;
  bool verboseLogging = false;
  std::string devKey;
  AdIds iosIds;
  AdIds androidIds;
  std::vector<std::string> variableKeys;
  bool initializeBanners = false;
  kits::BannerPosition bannerPosition = kits::BannerPosition::BottomCenter;
  engine::Color bannerBgColor{0.0f, 0.0f, 0.0f, 1.0f};
  bool initializeProgressionAnalytics = false;

  // Run-time.
  std::string attributionAppToken;
  bool progressionAnalyticsInitialized = false;
  bool remoteVariablesRetrieved = false;
  StringString OnRemoteVariableRetrieved;

  static void Describe(engine::TypeBuilder<SDKInitializer>& type);

  static SDKInitializer* Instance() { return instance_; }

  // Static callback lists. OnSDKsInitialized is registered through AddOnSDKsInitialized.
  static inline Empty OnSocialInitialized;
  static inline kits::CallbackList<const std::string&> OnPurchaseVerified;
  static inline Empty OnAdsReady;
  static inline String OnInterstitialStart;
  static inline String OnInterstitialDone;
  static inline StringInt OnInterstitialFailed;
  static inline String OnRewardedAdStart;
  static inline String OnRewardedAdDisplayed;
  static inline String OnRewardedAdClicked;
  static inline String OnRewardedAdDismissed;
  static inline StringInt OnRewardFailed;
  static inline StringReward OnRewardDone;

  // Events waiting for their kit, oldest first.
  static inline std::vector<EventData> socialEventsToSend;
  static inline std::vector<EventData> cloudEventsToSend;
  static inline std::vector<EventData> attributionEventsToSend;
  static inline std::vector<EventData> progressionEventsToSend;

  // Runs once a program, before its first scene: attaches to the publisher kit's analytics
  // streams and its initialisation notification.
  static void EventsSubscription();
  // Forgets the queues and listener lists, as a new program starts with none (tests run many
  // programs in one process).
  static void ResetProgramState();

  static void SendEventSocial(const std::string& eventName,
                              kits::OptionalParameters parameters = std::nullopt,
                              bool sendExperimentGroup = false);
  static void SendEventCloud(const std::string& eventName,
                             kits::OptionalParameters parameters = std::nullopt);
  static void SendEventAttribution(const std::string& eventName,
                                   kits::OptionalParameters parameters = std::nullopt);
  static void SendEventProgression(const std::string& eventName,
                                   kits::OptionalParameters parameters = std::nullopt);

  // Called at once when every enabled kit is already up; otherwise kept and called each time
  // they are found all up. `owner` lets a listener be taken off again.
  static void AddOnSDKsInitialized(std::function<void()> listener, const void* owner = nullptr);
  static void RemoveOnSDKsInitialized(const void* owner);

  std::optional<std::string> TryGetAttributionToken(const std::string& eventName) const;
  void VerifyPurchaseAndroid(const std::string& itemSku, const std::string& itemToken,
                             const std::string& developerPayload, const std::string& transactionId,
                             double price, const std::string& currencyCode);
  void VerifyPurchaseIOS(const std::string& receipt, const std::string& transactionId,
                         const std::string& productId, double price,
                         const std::string& currencyCode);
  bool HasConsent() const;

  const AdIds& IdsToUse() const { return idsToUse_; }

  // Ads.
  void ShowBannerAds();
  void HideBannerAds();
  void LoadInterstitial();
  bool ShowInterstitial();
  void LoadRewardedAd();
  bool ShowRewardedAd();
  void ShowMRec();
  void HideMRec();
  std::optional<std::string> TryGetRemoteVariable(std::string_view key) const;
  void AddVariableListener(const void* owner,
                           std::function<void(const std::string&, const std::string&)> listener);

  // Readiness of each kit, and of all the enabled ones together.
  bool MediationInitialized() const;
  bool SocialInitialized() const;
  bool AttributionInitialized() const { return attributionInitialized_; }
  bool CloudInitialized() const;
  bool ProgressionAnalyticsInitialized();
  bool SDKsInitialized();
  // The enabled kits that are not up yet, by name, for a boot screen that waits on them.
  std::vector<std::string> KitsNotReady();

  void OnCreate() override;
  void OnDestroy() override;

 private:
  void InitializeSDKs();
  void ChoosePlatformIds();
  void OnMediationInitialized();
  void InitializeSocial();
  void OnSocialInitCompleted();
  void InitializeAttribution();
  void TrackRetentionEvents();
  void InitializeCloud();
  void InitializeProgressionAnalytics();
  void PurchaseVerification(const std::string& transactionId, const std::string& productId,
                            double price, const std::string& currencyCode,
                            const std::optional<std::string>& itemToken,
                            const std::optional<std::string>& developerPayload);
  // Fires OnSDKsInitialized when every enabled kit is up.
  void EndOfStartCheck();

  void InitializeMediationData();
  void RetrieveRemoteVariables();
  void InitializeBannerAds();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void OnInterstitialLoadedEvent(const std::string& adUnitId);
  void OnInterstitialFailedEvent(const std::string& adUnitId, int errorCode);
  void InterstitialFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
  void OnInterstitialDismissedEvent(const std::string& adUnitId);
  void OnRewardedAdLoadedEvent(const std::string& adUnitId);
  void OnRewardedAdFailedEvent(const std::string& adUnitId, int errorCode);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
  void OnRewardedAdDisplayedEvent(const std::string& adUnitId);
  void OnRewardedAdClickedEvent(const std::string& adUnitId);
  void OnRewardedAdDismissedEvent(const std::string& adUnitId);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const kits::AdReward& reward);
  engine::Routine RetryAfter(float seconds, void (SDKInitializer::*load)());
  void SendAttributionPair(const std::string& first, const std::string& second,
                           const std::string& productId, const std::string& transactionId);

  static kits::KitHost& Kits();

  AdIds idsToUse_;
  bool attributionInitialized_ = false;
  bool registered_ = false;

  static inline SDKInitializer* instance_ = nullptr;
  static inline Empty onSDKsInitialized_;
};

/*
 * Starts the social, attribution, purchase-checking, cloud and progression kits, sets up ads
 * through the mediation kit, and passes analytics events on to the kits. One component holds the
 * instance slot, while the event queues and most listener lists are static, so events can be sent
 * before it exists. The publisher's initialised signal first sets up ads and then starts the other
 * kits. Events sent too early wait in a queue per kit, which that kit's start replays. When the
 * last switched-on kit is ready, the listeners added through AddOnSDKsInitialized are told.
 */
#include "game/services/SDKInitializer.h"

#include <chrono>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/SystemInfo.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/store/Store.h"
#include "game/core/PrefsManager.h"
#include "game/services/SessionDate.h"
#include "kits/cloud/CloudKit.h"
#include "kits/core/KitHost.h"
#include "kits/mediation/MediationKit.h"
#include "kits/progression/ProgressionKit.h"
#include "kits/publisher/PublisherKit.h"
#include "kits/social/SocialKit.h"

using GameSystem::PrefsManager;

namespace {

// Where this component's own listeners are kept apart from everyone else's.
const void* const kStreamOwner = &SDKInitializer::socialEventsToSend;

// Everything that is not an iPhone platform, desktop included, falls to the Android side wherever
// this test chooses ids or tokens.
bool IsIPhone() {
  return engine::SystemInfo::Platform() == engine::RuntimePlatform::IPhone;
}

template <typename List>
void FireIfHeard(const List& list, const auto&... args) {
  if (list.HasListeners()) list.Fire(args...);
}

}  // namespace

// Two sets of this type are configured, iosIds and androidIds; ChoosePlatformIds copies one of
// them into idsToUse_, which the ad calls read.
void SDKInitializer::AdIds::Describe(engine::TypeBuilder<AdIds>& type) {
  type.Field("bannerAdUnitId", &AdIds::bannerAdUnitId);
  type.Field("interstitialAdUnitId", &AdIds::interstitialAdUnitId);
  type.Field("rewardedAdUnitId", &AdIds::rewardedAdUnitId);
  type.Field("mrecAdUnitId", &AdIds::mrecAdUnitId);
}

// One row of the table that TryGetAttributionToken searches by name; an event without a row is
// never tracked.
void SDKInitializer::AttributionEvents::Describe(engine::TypeBuilder<AttributionEvents>& type) {
  type.Field("name", &AttributionEvents::name);
  type.Field("iosToken", &AttributionEvents::iosToken);
  type.Field("androidToken", &AttributionEvents::androidToken);
}

// Only the configured values are described. State worked out at run time, such as idsToUse_ and
// attributionAppToken, is left out because ChoosePlatformIds derives it from these fields.
void SDKInitializer::Describe(engine::TypeBuilder<SDKInitializer>& type) {
  type.Field("dontDestroy", &SDKInitializer::dontDestroy);
  type.Field("initializeSocial", &SDKInitializer::initializeSocial);
  type.Field("initializeCloud", &SDKInitializer::initializeCloud);
  type.Field("initializeAttribution", &SDKInitializer::initializeAttribution);
  type.Field("initializePurchaseVerification", &SDKInitializer::initializePurchaseVerification);
  type.Field("attributionEvents", &SDKInitializer::attributionEvents);
  type.Field("attributionEnvironment", &SDKInitializer::attributionEnvironment);
  type.Field("androidAppToken", &SDKInitializer::androidAppToken);
  type.Field("iosAppToken", &SDKInitializer::iosAppToken);
  type.Field("initializeMediation", &SDKInitializer::initializeMediation);
  type.Field("verboseLogging", &SDKInitializer::verboseLogging);
  type.Field("devKey", &SDKInitializer::devKey);
  type.Field("iosIds", &SDKInitializer::iosIds);
  type.Field("androidIds", &SDKInitializer::androidIds);
  type.Field("variableKeys", &SDKInitializer::variableKeys);
  type.Field("initializeBanners", &SDKInitializer::initializeBanners);
  type.Field("bannerPosition", &SDKInitializer::bannerPosition);
  type.Field("bannerBgColor", &SDKInitializer::bannerBgColor);
  type.Field("initializeProgressionAnalytics", &SDKInitializer::initializeProgressionAnalytics);
}

// For callers that cannot go on without a host. OnDestroy asks KitHost::Current instead, because
// it has to cope with there being none.
kits::KitHost& SDKInitializer::Kits() {
  return kits::KitHost::Require();
}

// --- Program load ---------------------------------------------------------------------------

void SDKInitializer::EventsSubscription() {
  kits::PublisherKit& publisher = Kits().Publisher();
  // Removing this owner's listeners first lets the subscription run again without each event being
  // sent twice. Listeners of other owners stay.
  publisher.GeneralAnalytics().Remove(kStreamOwner);
  publisher.AcquisitionAnalytics().Remove(kStreamOwner);
  publisher.OnInitialized().Remove(kStreamOwner);
  // General events go to the social and cloud kits. The handlers capture nothing, so they work
  // with whichever instance exists when the event comes, and with none the send methods queue.
  publisher.GeneralAnalytics().Add(
      [](const std::string& name, const kits::OptionalParameters& parameters) {
        SendEventSocial(name, parameters, false);
        SendEventCloud(name, parameters);
      },
      kStreamOwner);
  // Acquisition events go to attribution instead of social; the cloud kit gets both streams.
  publisher.AcquisitionAnalytics().Add(
      [](const std::string& name, const kits::OptionalParameters& parameters) {
        SendEventAttribution(name, parameters);
        SendEventCloud(name, parameters);
      },
      kStreamOwner);
  publisher.OnInitialized().Add(
      [] {
        if (SDKInitializer* instance = Instance()) {
          // Ads are set up before the other kits start. If no instance exists when the signal
          // comes, nothing happens here, and OnCreate catches up on the ads by asking the
          // mediation kit whether it is already up.
          instance->OnMediationInitialized();
          instance->InitializeSDKs();
        }
      },
      kStreamOwner);
}

// Queues and listener lists are static and outlive any single component, so they have to be
// emptied by hand. Listeners added before this call are dropped and must subscribe again.
void SDKInitializer::ResetProgramState() {
  socialEventsToSend.clear();
  cloudEventsToSend.clear();
  attributionEventsToSend.clear();
  progressionEventsToSend.clear();
  for (Empty* list : {&OnSocialInitialized, &OnAdsReady, &onSDKsInitialized_})
    list->Clear();
  for (String* list : {&OnInterstitialStart, &OnInterstitialDone, &OnRewardedAdStart,
                       &OnRewardedAdDisplayed, &OnRewardedAdClicked, &OnRewardedAdDismissed}) {
    list->Clear();
  }
  OnInterstitialFailed.Clear();
  OnRewardFailed.Clear();
  OnRewardDone.Clear();
  OnPurchaseVerified.Clear();
}

// --- Creation -------------------------------------------------------------------------------

void SDKInitializer::OnCreate() {
  // The first component to be created keeps the slot. A copy returns before it sets registered_,
  // chooses ids or touches a kit, so it leaves the running instance's state alone.
  if (instance_ != nullptr && instance_ != this) {
    // The one from an earlier scene carries on; this copy goes with its object.
    engine::Destroy(gameObject());
    return;
  }
  instance_ = this;
  // Marks this component as the one that took the slot, so that a discarded copy's OnDestroy does
  // not clear it.
  registered_ = true;
  if (dontDestroy) engine::DontDestroyOnLoad(gameObject());
  // The platform's ids are chosen before anything can set up ads with them: the kit may
  // already be up, and ad set-up runs before the other kits start.
  ChoosePlatformIds();
  RecordFirstSession(PrefsManager::Store());
  kits::MediationKit& mediation = Kits().Mediation();
  // When mediation is already up, ad set-up runs at once. Otherwise the kit is started here and
  // the set-up is reached later, through the publisher's initialised handler.
  if (mediation.IsInitialized()) {
    OnMediationInitialized();
  } else if (initializeMediation) {
    // The key is handed over before the start call, so the kit has it when it begins.
    mediation.SetSdkKey(devKey);
    mediation.InitializeSdk();
  }
}

void SDKInitializer::OnDestroy() {
  // Clears the slot only for the component that holds it, so a later scene can register a new one
  // and sends made in between are queued.
  if (registered_ && instance_ == this) instance_ = nullptr;
  registered_ = false;
  // The host may already be gone at shutdown, hence the null test. Detaching matters because the
  // ad handlers hold a bare this pointer and would otherwise call into a destroyed component.
  if (kits::KitHost* host = kits::KitHost::Current()) {
    host->Mediation().Detach(kits::AdFormat::Interstitial, this);
    host->Mediation().Detach(kits::AdFormat::Rewarded, this);
  }
}

// The ready signal goes out before ad set-up, so its listeners cannot count on OnAdsReady having
// fired. Both steps can run more than once, as OnCreate and the publisher's handler each lead
// here.
void SDKInitializer::OnMediationInitialized() {
  if (SDKsInitialized()) onSDKsInitialized_.Fire();
  if (initializeMediation) InitializeMediationData();
}

// Called from OnCreate and again from InitializeSDKs; it only copies configured values, so
// repeating it gives the same result.
void SDKInitializer::ChoosePlatformIds() {
  idsToUse_ = IsIPhone() ? iosIds : androidIds;
  attributionAppToken = IsIPhone() ? iosAppToken : androidAppToken;
}

void SDKInitializer::InitializeSDKs() {
  ChoosePlatformIds();
  if (initializeSocial) InitializeSocial();
  // Not guarded by initializeAttribution, because the method also starts purchase verification,
  // which has its own switch. Once attribution has started, later calls skip both; with
  // attribution switched off the flag stays false and purchase set-up runs on each call.
  if (!attributionInitialized_) InitializeAttribution();
  if (initializeCloud) InitializeCloud();
  if (initializeProgressionAnalytics) InitializeProgressionAnalytics();
}

// --- Kit starts -----------------------------------------------------------------------------

void SDKInitializer::InitializeSocial() {
  kits::SocialKit& social = Kits().Social();
  // A kit that is already up is not initialised again; the app is activated and the listeners are
  // told straight away.
  if (social.IsInitialized()) {
    social.ActivateApp();
    OnSocialInitialized.Fire();
    EndOfStartCheck();
    return;
  }
  // The callback holds a Ref and tests it, because the component may be destroyed before the kit
  // answers.
  engine::Ref<SDKInitializer> self(this);
  social.Init(
      [self] {
        if (self) self->OnSocialInitCompleted();
      },
      [](bool) {});
}

void SDKInitializer::OnSocialInitCompleted() {
  kits::SocialKit& social = Kits().Social();
  // The callback itself does not prove success, so the kit is asked. On failure the queue is left
  // as it is and the kit keeps counting as not ready.
  if (!social.IsInitialized()) {
    engine::Log::Error("the social kit failed to initialise", this);
    return;
  }
  social.ActivateApp();
  OnSocialInitialized.Fire();
  // The ready check comes before the replay here, so listeners may run before the queued social
  // events have gone out.
  EndOfStartCheck();
  // Taking the queue out first leaves an empty one behind. SendEventSocial may append to the queue
  // again, which would otherwise change the vector while the loop walks it.
  const std::vector<EventData> queued = std::exchange(socialEventsToSend, {});
  for (const EventData& event : queued)
    SendEventSocial(event.eventName, event.parameters, false);
}

void SDKInitializer::InitializeAttribution() {
  kits::KitHost& host = Kits();
  if (initializeAttribution) {
    host.Attribution().Configure(attributionAppToken, attributionEnvironment, true);
    host.Attribution().Start();
    // Must be set before the retention event and the replay, since SendEventAttribution puts
    // events back into the queue while this flag is false.
    attributionInitialized_ = true;
    TrackRetentionEvents();
    const std::vector<EventData> queued = std::exchange(attributionEventsToSend, {});
    for (const EventData& event : queued)
      SendEventAttribution(event.eventName, event.parameters);
    EndOfStartCheck();
  }
  // Independent of the attribution switch above, though it uses the same app token and
  // environment.
  if (initializePurchaseVerification) {
    host.Purchases().Configure(attributionAppToken, attributionEnvironment);
    host.Purchases().Init();
  }
}

// Sends at most one retention event per call, chosen by the whole hours since the first session.
// It relies on attributionInitialized_ being set already; otherwise the event would only be
// queued.
void SDKInitializer::TrackRetentionEvents() {
  // The current time, in the stored format, is passed along with the request, and the returned
  // text is parsed like any other stored date.
  const std::string stored = PrefsManager::FirstSessionDate(FormatSessionDate(SessionClock::now()));
  const std::optional<SessionClock::time_point> first = ParseSessionDate(stored);
  if (!first) {
    engine::Log::Warning("the stored first session date \"" + stored +
                             "\" is not a date; no retention event is sent",
                         this);
    return;
  }
  // The cast cuts off towards zero: 25 hours 59 minutes counts as 25, and a clock set back by 30
  // minutes gives 0, by 90 minutes gives -1.
  const auto hours =
      std::chrono::duration_cast<std::chrono::hours>(SessionClock::now() - *first).count();
  const char* event = RetentionEventFor(hours);
  // A null name means that no event belongs to this number of hours.
  if (event != nullptr) SendEventAttribution(event);
}

void SDKInitializer::InitializeCloud() {
  engine::Ref<SDKInitializer> self(this);
  // The kit answers on a later frame, in the host's turn on the main thread.
  Kits().Cloud().CheckAndFixDependenciesAsync([self](kits::CloudKit::DependencyStatus status) {
    // The component may have been destroyed in the frames before the answer. The queue is then
    // left untouched for a later instance to replay.
    if (!self) return;
    if (status != kits::CloudKit::DependencyStatus::Available) {
      engine::Log::Error(std::string("cloud analytics dependencies are not available: ") +
                             kits::CloudKit::StatusName(status),
                         self.Get());
      return;
    }
    // The default app has to exist before the replay, because SendEventCloud asks CloudInitialized
    // and would queue every event again.
    Kits().Cloud().CreateDefaultApp();
    const std::vector<EventData> queued = std::exchange(cloudEventsToSend, {});
    for (const EventData& event : queued)
      SendEventCloud(event.eventName, event.parameters);
    // Unlike the social start, the ready check runs after the queued events have been sent.
    self->EndOfStartCheck();
  });
}

void SDKInitializer::InitializeProgressionAnalytics() {
  Kits().Progression().Initialize();
  // Initialize comes first so that ProgressionAnalyticsInitialized can turn true; without it each
  // replayed event would land back in the queue.
  const std::vector<EventData> queued = std::exchange(progressionEventsToSend, {});
  for (const EventData& event : queued)
    SendEventProgression(event.eventName, event.parameters);
  EndOfStartCheck();
}

// Each kit start ends here, and whichever finishes last finds nothing waiting and fires. It does
// not remember having fired, so a start repeated when all kits are ready fires the listeners
// again.
void SDKInitializer::EndOfStartCheck() {
  if (SDKsInitialized()) onSDKsInitialized_.Fire();
}

// --- Readiness ------------------------------------------------------------------------------

bool SDKInitializer::MediationInitialized() const {
  return Kits().Mediation().IsInitialized();
}

bool SDKInitializer::SocialInitialized() const {
  return Kits().Social().IsInitialized();
}

// The kit's default app serves as the readiness test: an exception when fetching it is taken as
// "not yet" and goes no further.
bool SDKInitializer::CloudInitialized() const {
  try {
    Kits().Cloud().DefaultApp();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Latches: once the kit reports that Initialize was called, the answer stays true for this
// component without asking again.
bool SDKInitializer::ProgressionAnalyticsInitialized() {
  if (!progressionAnalyticsInitialized && Kits().Progression().InitializeCalled()) {
    progressionAnalyticsInitialized = true;
  }
  return progressionAnalyticsInitialized;
}

// Only kits that are switched on can hold up readiness. With just social and cloud on and cloud
// still starting, the list is "cloud analytics" alone; with all five switched off it is empty and
// everything counts as ready.
std::vector<std::string> SDKInitializer::KitsNotReady() {
  std::vector<std::string> waiting;
  if (initializeMediation && !MediationInitialized()) waiting.emplace_back("ad mediation");
  if (initializeSocial && !SocialInitialized()) waiting.emplace_back("social");
  if (initializeAttribution && !attributionInitialized_) waiting.emplace_back("attribution");
  if (initializeCloud && !CloudInitialized()) waiting.emplace_back("cloud analytics");
  if (initializeProgressionAnalytics && !ProgressionAnalyticsInitialized()) {
    waiting.emplace_back("progression analytics");
  }
  return waiting;
}

bool SDKInitializer::SDKsInitialized() {
  return KitsNotReady().empty();
}

// A listener that arrives when all kits are ready is called once, before this returns, and is not
// stored. One that arrives earlier is stored under its owner and can be called more than once, so
// it should bear repetition.
void SDKInitializer::AddOnSDKsInitialized(std::function<void()> listener, const void* owner) {
  if (instance_ != nullptr && instance_->SDKsInitialized()) {
    listener();
    return;
  }
  onSDKsInitialized_.Add(std::move(listener), owner);
}

void SDKInitializer::RemoveOnSDKsInitialized(const void* owner) {
  onSDKsInitialized_.Remove(owner);
}

// --- Sending --------------------------------------------------------------------------------

void SDKInitializer::SendEventSocial(const std::string& eventName,
                                     kits::OptionalParameters parameters,
                                     bool sendExperimentGroup) {
  // Without an instance there is no way to look up the experiment group, so the event is queued as
  // it came.
  if (instance_ == nullptr) {
    socialEventsToSend.push_back({eventName, std::move(parameters)});
    return;
  }
  // The group is added before the kit's readiness is tested, so an event queued below already
  // carries it and the replay can pass false. With no value for the variable, the event goes out
  // without a group.
  if (sendExperimentGroup) {
    if (const std::optional<std::string> group =
            instance_->TryGetRemoteVariable(kExperimentGroup)) {
      // Events may come without any parameters; an empty set is made so that the group has
      // somewhere to go.
      if (!parameters) parameters.emplace();
      parameters->Set(kExperimentGroup, *group);
    }
  }
  kits::SocialKit& social = Kits().Social();
  if (social.IsInitialized()) {
    social.LogAppEvent(eventName, std::nullopt, parameters);
  } else {
    socialEventsToSend.push_back({eventName, std::move(parameters)});
  }
}

// Queues until the default app exists, then sends each parameter value as text, whatever type it
// had.
void SDKInitializer::SendEventCloud(const std::string& eventName,
                                    kits::OptionalParameters parameters) {
  if (instance_ == nullptr || !instance_->CloudInitialized()) {
    cloudEventsToSend.push_back({eventName, std::move(parameters)});
    return;
  }
  std::vector<kits::CloudKit::EventParameter> texts;
  if (parameters) {
    for (const auto& [key, value] : *parameters)
      texts.emplace_back(key, kits::TextOf(value));
  }
  Kits().Cloud().LogEvent(eventName, texts);
}

void SDKInitializer::SendEventAttribution(const std::string& eventName,
                                          kits::OptionalParameters parameters) {
  if (instance_ == nullptr) {
    attributionEventsToSend.push_back({eventName, std::move(parameters)});
    return;
  }
  // The token is looked up before readiness is tested, so an event without a row is dropped with a
  // logged error instead of waiting in the queue. Events queued without an instance meet this test
  // when they are replayed.
  const std::optional<std::string> token = instance_->TryGetAttributionToken(eventName);
  if (!token) return;
  if (!instance_->attributionInitialized_) {
    attributionEventsToSend.push_back({eventName, std::move(parameters)});
    return;
  }
  kits::AttributionEvent event(*token);
  if (parameters) {
    for (const auto& [key, value] : *parameters)
      event.AddCallbackParameter(key, kits::TextOf(value));
  }
  Kits().Attribution().TrackEvent(event);
}

// The queue test also latches the readiness flag, so the first send after the kit's start goes
// straight through.
void SDKInitializer::SendEventProgression(const std::string& eventName,
                                          kits::OptionalParameters parameters) {
  if (instance_ == nullptr || !instance_->ProgressionAnalyticsInitialized()) {
    progressionEventsToSend.push_back({eventName, std::move(parameters)});
    return;
  }
  Kits().Progression().AddDesignEvent(eventName, parameters);
}

std::optional<std::string> SDKInitializer::TryGetAttributionToken(
    const std::string& eventName) const {
  // The first row with the name wins; a later duplicate is never reached.
  for (const AttributionEvents& row : attributionEvents) {
    if (row.name == eventName) return row.androidToken;
  }
  engine::Log::Error("no attribution token for the event \"" + eventName + "\"", this);
  return std::nullopt;
}

// --- Purchases ------------------------------------------------------------------------------

void SDKInitializer::VerifyPurchaseAndroid(const std::string& itemSku, const std::string& itemToken,
                                           const std::string& developerPayload,
                                           const std::string& transactionId, double price,
                                           const std::string& currencyCode) {
  // Both stores share one path. Here the item token and payload are passed on, while the iOS call
  // passes neither.
  PurchaseVerification(transactionId, itemSku, price, currencyCode, itemToken, developerPayload);
}

void SDKInitializer::VerifyPurchaseIOS(const std::string& /*receipt*/,
                                       const std::string& transactionId,
                                       const std::string& productId, double price,
                                       const std::string& currencyCode) {
  PurchaseVerification(transactionId, productId, price, currencyCode, std::nullopt, std::nullopt);
}

// Reports one outcome under two event names, each looked up on its own. If the table has a row for
// only one of them, that one is sent and the other logs an error; with rows for both, two events
// go out.
void SDKInitializer::SendAttributionPair(const std::string& first, const std::string& second,
                                         const std::string& productId,
                                         const std::string& transactionId) {
  for (const std::string* name : {&first, &second}) {
    SendEventAttribution(
        *name, kits::Parameters{{"productID", productId}, {"transactionID", transactionId}});
  }
}

void SDKInitializer::PurchaseVerification(const std::string& transactionId,
                                          const std::string& productId, double price,
                                          const std::string& currencyCode,
                                          const std::optional<std::string>& itemToken,
                                          const std::optional<std::string>& developerPayload) {
  using State = kits::PurchaseVerifier::VerificationState;
  // The answer arrives in a callback, so the strings are captured by value and the component
  // through a Ref that is tested before use.
  engine::Ref<SDKInitializer> self(this);
  Kits().Purchases().VerifyPurchase(
      productId, itemToken, developerPayload,
      [self, transactionId, productId, price,
       currencyCode](const kits::PurchaseVerifier::VerificationInfo& info) {
        // An answer without a state sends nothing and fires nothing.
        if (!self || !info.state) return;
        switch (*info.state) {
          case State::Passed: {
            std::optional<std::string> token = self->TryGetAttributionToken("af_purchase");
            // The second name is tried only when the first has no row, so a passed purchase is
            // tracked once and its revenue counted once. With neither row the handler returns, and
            // OnPurchaseVerified does not fire.
            if (!token) token = self->TryGetAttributionToken("iap_purchase");
            if (!token) return;
            kits::AttributionEvent event(*token);
            event.SetRevenue(price, currencyCode);
            // The transaction id is set on the event itself and, below, also sent as a callback
            // parameter.
            event.transactionId = transactionId;
            event.AddCallbackParameter("productID", productId);
            event.AddCallbackParameter("transactionID", transactionId);
            Kits().Attribution().TrackEvent(event);
            OnPurchaseVerified.Fire(productId);
            return;
          }
          case State::Failed:
            self->SendAttributionPair("adjust_iap_failed", "purchase_failed", productId,
                                      transactionId);
            return;
          case State::Unknown:
            self->SendAttributionPair("adjust_iap_unknown", "purchase_unknown", productId,
                                      transactionId);
            return;
          case State::NotVerified:
            self->SendAttributionPair("adjust_iap_notverified", "purchase_notverified", productId,
                                      transactionId);
            return;
        }
      });
}

bool SDKInitializer::HasConsent() const {
  return Kits().Mediation().HasUserConsent();
}

// --- Ads ------------------------------------------------------------------------------------

void SDKInitializer::InitializeMediationData() {
  // Remote variables are handed out first, so their listeners have the values before any ad is
  // created or loaded.
  RetrieveRemoteVariables();
  const bool noAds = PrefsManager::NoAdsPurchased();
  // Having bought the removal of ads stops banners and interstitials and keeps OnAdsReady silent.
  // Rewarded ads are set up either way.
  if (!noAds) {
    InitializeBannerAds();
    InitializeInterstitialAds();
  }
  InitializeRewardedAds();
  Kits().Mediation().SetVerboseLogging(verboseLogging);
  if (!noAds) FireIfHeard(OnAdsReady);
}

void SDKInitializer::InitializeBannerAds() {
  if (!initializeBanners) return;
  kits::MediationKit& mediation = Kits().Mediation();
  // The banner is created before it is coloured and shown, as both later calls refer to it by the
  // same unit id.
  mediation.CreateBanner(idsToUse_.bannerAdUnitId, bannerPosition);
  mediation.SetBannerBackgroundColor(idsToUse_.bannerAdUnitId, bannerBgColor);
  ShowBannerAds();
}

void SDKInitializer::ShowBannerAds() {
  if (!initializeBanners) return;
  kits::MediationKit& mediation = Kits().Mediation();
  if (mediation.IsInitialized()) {
    mediation.ShowBanner(idsToUse_.bannerAdUnitId);
    return;
  }
  // The waiting listener copies the unit id and not this, so it still works if the component is
  // gone when mediation comes up.
  const std::string unit = idsToUse_.bannerAdUnitId;
  mediation.OnSdkInitialized().Add([unit] { Kits().Mediation().ShowBanner(unit); });
}

void SDKInitializer::HideBannerAds() {
  kits::MediationKit& mediation = Kits().Mediation();
  if (mediation.IsInitialized()) {
    mediation.HideBanner(idsToUse_.bannerAdUnitId);
    return;
  }
  // Waits in the same way as showing does. This method does not look at initializeBanners.
  const std::string unit = idsToUse_.bannerAdUnitId;
  mediation.OnSdkInitialized().Add([unit] { Kits().Mediation().HideBanner(unit); });
}

void SDKInitializer::InitializeInterstitialAds() {
  // These handlers capture this directly, which is why OnDestroy must detach them.
  kits::AdHandlers handlers;
  handlers.loaded = [this](const std::string& id) { OnInterstitialLoadedEvent(id); };
  handlers.loadFailed = [this](const std::string& id, int code) {
    OnInterstitialFailedEvent(id, code);
  };
  handlers.failedToDisplay = [this](const std::string& id, int code) {
    InterstitialFailedToDisplayEvent(id, code);
  };
  handlers.hidden = [this](const std::string& id) { OnInterstitialDismissedEvent(id); };
  // Attach replaces this component's earlier set: each handler is attached exactly once.
  Kits().Mediation().Attach(kits::AdFormat::Interstitial, this, std::move(handlers));
  LoadInterstitial();
}

void SDKInitializer::LoadInterstitial() {
  Kits().Mediation().Load(kits::AdFormat::Interstitial, idsToUse_.interstitialAdUnitId);
}

// Nothing to do: the kit keeps the loaded ad until ShowInterstitial asks whether it is ready.
void SDKInitializer::OnInterstitialLoadedEvent(const std::string& /*adUnitId*/) {}

void SDKInitializer::OnInterstitialFailedEvent(const std::string& /*adUnitId*/, int /*errorCode*/) {
  // Waits before trying again, so that a missing connection does not turn into a stream of
  // immediate requests. If the retry fails too, this handler runs again, so attempts go on until a
  // load succeeds.
  StartRoutine(RetryAfter(kRetrySeconds, &SDKInitializer::LoadInterstitial));
}

void SDKInitializer::InterstitialFailedToDisplayEvent(const std::string& adUnitId, int errorCode) {
  // The next ad is requested at once, without the wait used after a failed load, and before
  // listeners are told.
  LoadInterstitial();
  FireIfHeard(OnInterstitialFailed, adUnitId, errorCode);
}

void SDKInitializer::OnInterstitialDismissedEvent(const std::string& adUnitId) {
  LoadInterstitial();
  FireIfHeard(OnInterstitialDone, adUnitId);
}

bool SDKInitializer::ShowInterstitial() {
  kits::MediationKit& mediation = Kits().Mediation();
  const std::string& id = idsToUse_.interstitialAdUnitId;
  // Returns false without firing or requesting anything, so the caller can carry on at once. True
  // means the ad was asked to show, not that it was seen; the outcome comes through the done or
  // failed listeners.
  if (!mediation.IsReady(kits::AdFormat::Interstitial, id)) return false;
  // Fired before Show, so listeners can prepare before the ad covers the screen.
  FireIfHeard(OnInterstitialStart, id);
  mediation.Show(kits::AdFormat::Interstitial, id, "");
  return true;
}

void SDKInitializer::InitializeRewardedAds() {
  kits::AdHandlers handlers;
  handlers.loaded = [this](const std::string& id) { OnRewardedAdLoadedEvent(id); };
  handlers.loadFailed = [this](const std::string& id, int code) {
    OnRewardedAdFailedEvent(id, code);
  };
  handlers.failedToDisplay = [this](const std::string& id, int code) {
    OnRewardedAdFailedToDisplayEvent(id, code);
  };
  handlers.displayed = [this](const std::string& id) { OnRewardedAdDisplayedEvent(id); };
  handlers.clicked = [this](const std::string& id) { OnRewardedAdClickedEvent(id); };
  handlers.hidden = [this](const std::string& id) { OnRewardedAdDismissedEvent(id); };
  // The reward has a handler of its own, apart from hidden: closing the ad does not by itself fire
  // OnRewardDone.
  handlers.receivedReward = [this](const std::string& id, const kits::AdReward& reward) {
    OnRewardedAdReceivedRewardEvent(id, reward);
  };
  Kits().Mediation().Attach(kits::AdFormat::Rewarded, this, std::move(handlers));
  LoadRewardedAd();
}

void SDKInitializer::LoadRewardedAd() {
  Kits().Mediation().Load(kits::AdFormat::Rewarded, idsToUse_.rewardedAdUnitId);
}

void SDKInitializer::OnRewardedAdLoadedEvent(const std::string& /*adUnitId*/) {}

void SDKInitializer::OnRewardedAdFailedEvent(const std::string& /*adUnitId*/, int /*errorCode*/) {
  StartRoutine(RetryAfter(kRetrySeconds, &SDKInitializer::LoadRewardedAd));
}

void SDKInitializer::OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, int errorCode) {
  LoadRewardedAd();
  FireIfHeard(OnRewardFailed, adUnitId, errorCode);
}

void SDKInitializer::OnRewardedAdDisplayedEvent(const std::string& adUnitId) {
  FireIfHeard(OnRewardedAdDisplayed, adUnitId);
}

void SDKInitializer::OnRewardedAdClickedEvent(const std::string& adUnitId) {
  FireIfHeard(OnRewardedAdClicked, adUnitId);
}

void SDKInitializer::OnRewardedAdDismissedEvent(const std::string& adUnitId) {
  // Listeners hear of the dismissal before the next load is requested, the reverse of the
  // interstitial order.
  FireIfHeard(OnRewardedAdDismissed, adUnitId);
  LoadRewardedAd();
}

void SDKInitializer::OnRewardedAdReceivedRewardEvent(const std::string& adUnitId,
                                                     const kits::AdReward& reward) {
  FireIfHeard(OnRewardDone, adUnitId, reward);
}

bool SDKInitializer::ShowRewardedAd() {
  kits::MediationKit& mediation = Kits().Mediation();
  const std::string& id = idsToUse_.rewardedAdUnitId;
  if (!mediation.IsReady(kits::AdFormat::Rewarded, id)) return false;
  FireIfHeard(OnRewardedAdStart, id);
  mediation.Show(kits::AdFormat::Rewarded, id, "");
  return true;
}

// Waits once and calls the given load method once. The repetition comes from the load-failed
// handlers, which start a new routine after each failure, with the same delay every time.
engine::Routine SDKInitializer::RetryAfter(float seconds, void (SDKInitializer::*load)()) {
  co_await engine::WaitSeconds(seconds);
  (this->*load)();
}

void SDKInitializer::ShowMRec() {
  Kits().Mediation().ShowMRec(idsToUse_.mrecAdUnitId);
}

void SDKInitializer::HideMRec() {
  Kits().Mediation().HideMRec(idsToUse_.mrecAdUnitId);
}

// --- Remote variables -----------------------------------------------------------------------

std::optional<std::string> SDKInitializer::TryGetRemoteVariable(std::string_view key) const {
  kits::MediationKit& mediation = Kits().Mediation();
  if (!mediation.IsInitialized()) return std::nullopt;
  return mediation.GetVariable(key);
}

void SDKInitializer::RetrieveRemoteVariables() {
  for (const std::string& name : variableKeys) {
    const std::optional<std::string> value = TryGetRemoteVariable(name);
    if (value && OnRemoteVariableRetrieved.HasListeners())
      OnRemoteVariableRetrieved.Fire(name, *value);
  }
  // Set even when no variable had a value; from here on AddVariableListener answers from the kit
  // directly instead of storing listeners.
  remoteVariablesRetrieved = true;
}

void SDKInitializer::AddVariableListener(
    const void* owner, std::function<void(const std::string&, const std::string&)> listener) {
  // A late listener is called at once for each key that has a value and is not stored: with three
  // keys and two values it gets two calls.
  if (remoteVariablesRetrieved) {
    for (const std::string& name : variableKeys) {
      if (const std::optional<std::string> value = TryGetRemoteVariable(name))
        listener(name, *value);
    }
    return;
  }
  // Replaces the owner's earlier listener, so subscribing twice before the variables arrive still
  // gives one call per variable.
  OnRemoteVariableRetrieved.Remove(owner);
  OnRemoteVariableRetrieved.Add(std::move(listener), owner);
}

/*
 * Turns the game's level, ad, banner, review and consent calls into log records, stream events and
 * calls on the other kits. Level events first pass through NoteLevelEvent, which keeps play time
 * and a level count in the player's store; PacingRefusal later reads both to decide whether an
 * interstitial goes on to mediation. The constructor listens for the mediation service's start and
 * passes it on once as the kit's own, which sets off the consent question if AskConsentOnStart was
 * called beforehand. While that question is open the banner is held back, until SetConsent stores
 * the answer and shows it.
 */
#include "kits/publisher/PublisherKit.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/Store.h"
#include "kits/core/AnalyticsRecorder.h"
#include "kits/core/KitHost.h"
#include "kits/dialogs/Dialogs.h"
#include "kits/mediation/MediationKit.h"
#include "kits/remoteconfig/RemoteConfig.h"

namespace kits {

namespace {

// The kit's own entries in the player's store.
constexpr std::string_view kPlaySecondsKey = "Kits.PlaySeconds";
constexpr std::string_view kLevelsKey = "Kits.LevelsCompleted";
constexpr std::string_view kConsentKey = "Kits.Consent";  // absent: not asked; 1 yes, 0 no

// Two letters, upper-cased; empty for anything else.
std::string RegionCode(std::string_view text) {
  if (text.size() != 2) return {};
  std::string code;
  // The casts to unsigned char matter: isalpha and toupper are undefined for a negative char,
  // which a non-ASCII byte can be.
  for (const char letter : text) {
    if (!std::isalpha(static_cast<unsigned char>(letter))) return {};
    code += static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  }
  return code;
}

engine::Store& PlayerStore() {
  return engine::Engine::Current()->GetStore();
}

// The request's callbacks as the mediation kit calls them, plus the kit's own record.
AdHandlers HandlersOf(const std::shared_ptr<AdRequest>& request) {
  // Each lambda shares ownership of the request, so it lives as long as the handlers do even if
  // the screen lets go of it. The load callbacks stay unset, as a request is about one show only.
  AdHandlers handlers;
  handlers.displayed = [request](const std::string& unit) { request->displayed.Fire(unit); };
  handlers.clicked = [request](const std::string& unit) { request->clicked.Fire(unit); };
  handlers.hidden = [request](const std::string& unit) { request->hidden.Fire(unit); };
  handlers.failedToDisplay = [request](const std::string& unit, int code) {
    request->failedToDisplay.Fire(unit, code);
  };
  handlers.receivedReward = [request](const std::string& unit, const AdReward& reward) {
    request->rewardReceived.Fire(unit, reward);
  };
  return handlers;
}

// Works on a copy, so the request itself is unchanged. Two levels may appear: "request_level" only
// when the screen set one, and "level" always, with -1 standing for none.
Parameters RequestParameters(const AdRequest& request, int level) {
  Parameters parameters = request.eventParameters;
  parameters.Set("placement", request.placement);
  if (request.level) parameters.Set("request_level", *request.level);
  parameters.Set("level", level);
  return parameters;
}

}  // namespace

PublisherKit::PublisherKit(KitHost& host) : host_(host) {
  // The listener holds a bare pointer to this kit and is not taken off again, so the kit has to
  // stay in place for as long as the mediation service may fire.
  host_.Mediation().OnSdkInitialized().Add([this] {
    if (initializedFired_) return;
    initializedFired_ = true;
    host_.Recorder().Record(kKit, "initialized");
    initialized_.Fire();
  });
}

// Asks the mediation service and not initializedFired_, so the answer does not depend on whether
// the kit's own listeners have been told yet.
bool PublisherKit::IsInitialized() const {
  return host_.Mediation().IsInitialized();
}

void PublisherKit::RunWhenMediationInitialized(std::function<void()> work) {
  if (host_.Mediation().IsInitialized()) {
    work();
    return;
  }
  // One-shot: the listener takes itself off after its one call.
  auto token = std::make_shared<int>(0);
  // The token's address is the owner key that Remove looks for. The lambda's copy keeps the
  // integer alive, so two waiting pieces of work cannot share a key.
  host_.Mediation().OnSdkInitialized().Add(
      [this, token, work = std::move(work)] {
        host_.Mediation().OnSdkInitialized().Remove(token.get());
        work();
      },
      token.get());
}

PlayerRemoteConfig PublisherKit::LoadPlayerConfig() const {
  return {host_.Remote().Flag(RemoteConfig::kSlingshotInput, false)};
}

// Every event is logged, then raised on exactly one of the two streams.
void PublisherKit::Log(const std::string& name, const OptionalParameters& parameters,
                       bool acquisition) {
  host_.Recorder().Record(kKit, name, parameters);
  (acquisition ? acquisition_ : general_).Fire(name, parameters);
}

void PublisherKit::NoteLevelEvent(const Parameters& parameters, bool complete) {
  const double now = engine::Time::RealTime();
  if (!complete) {
    inLevel_ = true;
    levelStartedAt_ = now;
    return;
  }
  // A completion with no start before it adds no play time, but it still counts as a level below.
  if (inLevel_) {
    const float played = PlayerStore().GetFloat(kPlaySecondsKey, 0.0f);
    PlayerStore().SetFloat(kPlaySecondsKey, played + static_cast<float>(now - levelStartedAt_));
  }
  inLevel_ = false;
  const ParamValue* total = parameters.Find("TotalLevelsCompleted");
  const int64_t* count = total != nullptr ? std::get_if<int64_t>(total) : nullptr;
  // The game's own total wins when it is present as a 64-bit integer; otherwise the stored count
  // goes up by one. With 4 stored, a total of 7 stores 7, and a missing total stores 5.
  PlayerStore().SetInt(kLevelsKey, count != nullptr ? static_cast<int>(*count)
                                                    : PlayerStore().GetInt(kLevelsKey, 0) + 1);
}

double PublisherKit::PlaySeconds() const {
  double played = PlayerStore().GetFloat(kPlaySecondsKey, 0.0f);
  if (inLevel_) played += engine::Time::RealTime() - levelStartedAt_;
  return played;
}

void PublisherKit::LevelStarted(Parameters parameters) {
  NoteLevelEvent(parameters, false);
  Log(kLevelStarted, parameters, false);
}

void PublisherKit::LevelComplete(Parameters parameters) {
  // Comes before Log so that a stream listener asking for an interstitial finds the level ended
  // and already counted.
  NoteLevelEvent(parameters, true);
  Log(kLevelComplete, parameters, true);
}

void PublisherKit::RewardVideoStart(Parameters parameters) {
  Log(kRewardVideoStart, parameters, false);
}

void PublisherKit::RewardVideoEnd(Parameters parameters) {
  Log(kRewardVideoEnd, parameters, false);
}

void PublisherKit::ContentUnlocked(Parameters parameters) {
  Log(kContentUnlocked, parameters, false);
}

void PublisherKit::ShowRewardedVideo(std::shared_ptr<AdRequest> request, int level) {
  if (!request) return;
  host_.Recorder().Record(kKit, "rv_request", RequestParameters(*request, level));
  MediationKit& mediation = host_.Mediation();
  // UnitFor may give an empty id when no unit was ever asked to load. The show is still passed on,
  // so the screen hears of it through failedToDisplay.
  mediation.Show(AdFormat::Rewarded, mediation.UnitFor(AdFormat::Rewarded), request->placement,
                 HandlersOf(request));
}

// Worked out afresh from the present state on each call; nothing is remembered from an earlier
// request. The first rule that refuses gives the reason.
std::string PublisherKit::PacingRefusal() const {
  const RemoteConfig& remote = host_.Remote();
  if (inLevel_) return "a level is being played";
  const int levels = PlayerStore().GetInt(kLevelsKey, 0);
  // With the default of 3, a player with 2 levels is refused and one with 3 passes.
  if (levels < remote.Number(RemoteConfig::kInterstitialFirstLevels)) {
    return "only " + std::to_string(levels) + " levels completed";
  }
  if (PlaySeconds() < remote.Number(RemoteConfig::kInterstitialFirstPlaySeconds)) {
    return "too early in the player's first minutes of play";
  }
  if (lastInterstitialAt_ && engine::Time::RealTime() - *lastInterstitialAt_ <
                                 remote.Number(RemoteConfig::kInterstitialIntervalSeconds)) {
    return "too soon after the last interstitial";
  }
  return {};
}

void PublisherKit::ShowInterstitial(std::shared_ptr<AdRequest> request, int level) {
  if (!request) return;
  Parameters parameters = RequestParameters(*request, level);
  const std::string refusal = PacingRefusal();
  if (!refusal.empty()) {
    parameters.Set("reason", refusal);
    host_.Recorder().Record(kKit, "interstitial_paced", parameters);
    return;
  }
  host_.Recorder().Record(kKit, "interstitial_request", parameters);
  // The interval runs from the request that was let through, not from the ad's closing. With the
  // default of 120 seconds, a request at 100 blocks one at 219 but not one at 220.
  lastInterstitialAt_ = engine::Time::RealTime();
  MediationKit& mediation = host_.Mediation();
  mediation.Show(AdFormat::Interstitial, mediation.UnitFor(AdFormat::Interstitial),
                 request->placement, HandlersOf(request));
}

void PublisherKit::CreateBanner() {
  bannerCreated_ = true;
  host_.Recorder().Record(kKit, "banner_create", Parameters{{"position", "bottom_center"}});
}

void PublisherKit::ShowBanner() {
  if (!bannerCreated_) CreateBanner();
  // An ad next to a question about ads would have it answered already.
  if (consentAwaited_) {
    // Repeated calls while the question is open only set this flag again, so the answer brings one
    // show.
    bannerWaiting_ = true;
    return;
  }
  bannerWaiting_ = false;
  host_.Recorder().Record(kKit, "banner_show");
  host_.Ads().ShowBanner(engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
}

void PublisherKit::RequestReview() {
  host_.Recorder().Record(kKit, "review_request");
  host_.Dialog().ShowReview([this](int stars) {
    host_.Recorder().Record(kKit, stars > 0 ? "review_rated" : "review_dismissed",
                            Parameters{{"stars", stars}});
  });
}

std::optional<bool> PublisherKit::Consent() const {
  // A missing key has to be told apart from a stored 0, since only the former makes the kit ask.
  if (!PlayerStore().HasKey(kConsentKey)) return std::nullopt;
  return PlayerStore().GetInt(kConsentKey, 0) != 0;
}

ConsentStatus PublisherKit::UserConsentStatus() const {
  if (!IsInitialized()) return ConsentStatus::NotSet;
  const std::string picked = host_.Remote().Variable(kConsentRegion).value_or("");
  std::string region = RegionCode(picked);
  if (!picked.empty() && region.empty()) {
    engine::Log::Warning("remote variable " + std::string(kConsentRegion) +
                         ": expected a two-letter region, got \"" + picked +
                         "\"; the system's locale decides");
  }
  if (region.empty()) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* locale = std::getenv(variable);
      if (locale != nullptr && *locale != '\0') {
        region = RegionOfLocale(locale);
        // The first variable that is set and not empty decides, even if it names no region:
        // LC_ALL=C with LANG=de_DE.UTF-8 ends as Unknown.
        break;
      }
    }
  }
  if (region.empty()) return ConsentStatus::Unknown;
  return ConsentAppliesIn(region) ? ConsentStatus::Applies : ConsentStatus::DoesNotApply;
}

bool PublisherKit::ConsentAppliesIn(std::string_view region) {
  static constexpr std::array<std::string_view, 32> kRegions = {
      "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE",
      "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT",
      "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "GB", "CH"};
  const std::string code = RegionCode(region);
  return !code.empty() && std::find(kRegions.begin(), kRegions.end(), code) != kRegions.end();
}

std::string PublisherKit::RegionOfLocale(std::string_view locale) {
  const size_t underscore = locale.find('_');
  if (underscore == std::string_view::npos) return {};
  const std::string_view region = locale.substr(underscore + 1);
  // Cuts off an encoding or modifier: "sr_RS@latin" leaves "RS". A longer rest, such as "Hans_CN"
  // from "zh_Hans_CN", is not two letters and gives empty.
  return RegionCode(region.substr(0, region.find_first_of(".@")));
}

void PublisherKit::SetConsent(bool granted) {
  PlayerStore().SetInt(kConsentKey, granted ? 1 : 0);
  host_.Mediation().SetHasUserConsent(granted);
  host_.Recorder().Record(kKit, "consent", Parameters{{"granted", granted}});
  // Must be cleared before ShowBanner, which would otherwise put the banner back to waiting.
  consentAwaited_ = false;
  if (bannerWaiting_) ShowBanner();
}

void PublisherKit::ShowConsentIfNeeded() {
  if (const std::optional<bool> answer = Consent()) {
    // A stored answer is handed to the mediation service again on each start, because its own
    // consent flag begins as false.
    host_.Mediation().SetHasUserConsent(*answer);
    return;
  }
  ShowConsentDialog();
}

void PublisherKit::AskConsentOnStart() {
  // Set right away, not when the dialog opens, so a banner asked for while the kit is still
  // starting waits too. OnInitialized fires only once, so call this before the kit is initialised.
  consentAwaited_ = !Consent().has_value();
  OnInitialized().Add([this] { ShowConsentIfNeeded(); });
}

void PublisherKit::ShowConsentDialog() {
  host_.Dialog().ShowConsent(Consent().value_or(false),
                             [this](bool granted) { SetConsent(granted); });
}

}  // namespace kits

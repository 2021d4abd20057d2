/*
 * Plays the part of an ad service using the host's timers and random numbers. Load takes a unit
 * from Idle through Loading to Ready or back to Idle, and Show spends a Ready unit and leaves the
 * rest to the presenter's callbacks. Ad events are recorded first, then passed by Each to the
 * attached listeners and last to the handlers given with the show. The delayed callbacks hold a
 * bare pointer to this kit, so it must still be alive when they run.
 */
#include "kits/mediation/MediationKit.h"

#include <random>

#include "engine/core/Log.h"
#include "kits/core/AnalyticsRecorder.h"
#include "kits/core/KitHost.h"
#include "kits/remoteconfig/RemoteConfig.h"

namespace kits {

namespace {

// Any format other than Rewarded reads as interstitial, so a new AdFormat needs its own case here.
const char* FormatName(AdFormat format) {
  return format == AdFormat::Rewarded ? "rewarded" : "interstitial";
}

}  // namespace

MediationKit::MediationKit(KitHost& host) : host_(host) {}

void MediationKit::InitializeSdk() {
  if (starting_ || initialized_) return;
  starting_ = true;
  host_.Recorder().Record(kKit, "initialize", Parameters{{"sdk_key_set", !sdkKey_.empty()}});
  // starting_ is already set, so later calls do nothing even if the flag is cleared by then.
  if (neverInitializes_) return;
  host_.AfterFrames(initFrames_, [this] {
    // Set before the listeners fire, so that one asking IsInitialized() already gets true.
    initialized_ = true;
    host_.Recorder().Record(kKit, "initialized");
    initializedListeners_.Fire();
  });
}

void MediationKit::SetHasUserConsent(bool consent) {
  consent_ = consent;
  host_.Recorder().Record(kKit, "consent", Parameters{{"granted", consent}});
}

std::string MediationKit::GetVariable(std::string_view name) const {
  return host_.Remote().Variable(name).value_or("");
}

// Detaching first keeps one set per owner. An owner that attaches again moves to the end of the
// list and is called after the others.
void MediationKit::Attach(AdFormat format, const void* owner, AdHandlers handlers) {
  Detach(format, owner);
  handlers_[format].emplace_back(owner, std::move(handlers));
}

// The owner is only compared by address, never dereferenced.
void MediationKit::Detach(AdFormat format, const void* owner) {
  std::erase_if(handlers_[format], [owner](const auto& entry) { return entry.first == owner; });
}

// Since the walk is over a copy, a listener detached during an event is still called for it, and
// one attached during it waits for the next event. `extra` is called even when the format has no
// listeners.
template <typename Fn>
void MediationKit::Each(AdFormat format, const AdHandlers& extra, Fn&& fn) const {
  const auto found = handlers_.find(format);
  if (found != handlers_.end()) {
    // A copy: a listener may attach or detach while it runs.
    const auto listeners = found->second;
    for (const auto& entry : listeners)
      fn(entry.second);
  }
  fn(extra);
}

// An override of 0 counts as set, because the test is whether the optional holds a value.
double MediationKit::Setting(const std::optional<double>& override, std::string_view name) const {
  return override ? *override : host_.Remote().Number(name);
}

double MediationKit::FillRate() const {
  return Setting(fillRate_, RemoteConfig::kAdFillRate);
}
double MediationKit::LoadSeconds() const {
  return Setting(loadSeconds_, RemoteConfig::kAdLoadSeconds);
}
double MediationKit::DisplayFailureRate() const {
  return Setting(displayFailureRate_, RemoteConfig::kAdDisplayFailureRate);
}

void MediationKit::Load(AdFormat format, const std::string& unitId) {
  // Noted even when the load is ignored below, so UnitFor falls back to the latest unit asked for.
  lastLoaded_[format] = unitId;
  Unit& unit = units_[{format, unitId}];
  // A Ready unit returns here too, so asking again brings no second loaded event.
  if (unit.state != UnitState::Idle) return;  // one load at a time per unit, as networks do
  unit.state = UnitState::Loading;
  // Ties the timer below to this load: its answer counts only while the unit has the same
  // generation and is still Loading.
  const int generation = ++unit.generation;
  host_.Recorder().Record(kKit, "ad_load",
                          Parameters{{"format", FormatName(format)}, {"unit", unitId}});
  host_.AfterRealSeconds(LoadSeconds(), [this, format, unitId, generation] {
    Unit& loading = units_[{format, unitId}];
    if (loading.generation != generation || loading.state != UnitState::Loading) return;
    // The draw lies in [0, 1), so a rate of 1 always fills and 0 never does; at 0.8 a draw of 0.35
    // fills. The rate is read when the load ends, the delay when it starts.
    const bool filled =
        std::uniform_real_distribution<double>(0.0, 1.0)(host_.Random()) < FillRate();
    // The new state is in place before the listeners run, so they can call Show, or Load again
    // after a failure, straight away.
    loading.state = filled ? UnitState::Ready : UnitState::Idle;
    host_.Recorder().Record(kKit, filled ? "ad_loaded" : "ad_load_failed",
                            Parameters{{"format", FormatName(format)}, {"unit", unitId}});
    Each(format, {}, [&](const AdHandlers& handlers) {
      if (filled && handlers.loaded) handlers.loaded(unitId);
      if (!filled && handlers.loadFailed) handlers.loadFailed(unitId, kErrorNoFill);
    });
  });
}

bool MediationKit::IsReady(AdFormat format, const std::string& unitId) const {
  const auto found = units_.find({format, unitId});
  return found != units_.end() && found->second.state == UnitState::Ready;
}

// With several units ready, the one whose id sorts first wins, as the map is ordered by format and
// then id.
std::optional<std::string> MediationKit::ReadyUnit(AdFormat format) const {
  for (const auto& [key, unit] : units_) {
    if (key.first == format && unit.state == UnitState::Ready) return key.second;
  }
  return std::nullopt;
}

// The fallback may name a unit that is not ready; Show then reports kErrorNotReady for it.
std::string MediationKit::UnitFor(AdFormat format) const {
  if (auto ready = ReadyUnit(format)) return *ready;
  const auto found = lastLoaded_.find(format);
  return found != lastLoaded_.end() ? found->second : std::string();
}

void MediationKit::Show(AdFormat format, const std::string& unitId, const std::string& placement,
                        AdHandlers extra) {
  const Parameters shown{
      {"format", FormatName(format)}, {"unit", unitId}, {"placement", placement}};
  // The order of the checks decides the code and what is lost. An ad refused because another is on
  // screen stays Ready for a later show, and the random draw is made only once the first two
  // checks have passed.
  int failure = 0;
  if (!IsReady(format, unitId)) {
    failure = kErrorNotReady;
  } else if (host_.Ads().Showing()) {
    failure = kErrorAlreadyShowing;
  } else if (std::uniform_real_distribution<double>(0.0, 1.0)(host_.Random()) <
             DisplayFailureRate()) {
    failure = kErrorDisplay;
    units_[{format, unitId}].state = UnitState::Idle;  // the ad is spent either way
  }
  if (failure != 0) {
    Parameters failed = shown;
    failed.Set("code", failure);
    host_.Recorder().Record(kKit, "ad_display_failed", failed);
    // Failures are reported before Show returns, unlike those of Load, which come from a timer.
    Each(format, extra, [&](const AdHandlers& handlers) {
      if (handlers.failedToDisplay) handlers.failedToDisplay(unitId, failure);
    });
    return;
  }
  // Spent before it is presented, so a listener can load the unit's next ad while this one is
  // still showing.
  units_[{format, unitId}].state = UnitState::Idle;
  const double seconds =
      host_.Remote().Number(format == AdFormat::Rewarded ? RemoteConfig::kRewardedSeconds
                                                         : RemoteConfig::kInterstitialSeconds);
  // The callbacks capture copies of the ids and handlers, since they may run after Show's
  // arguments are gone.
  AdShowCallbacks callbacks;
  callbacks.displayed = [this, format, unitId, extra, shown] {
    host_.Recorder().Record(kKit, "ad_displayed", shown);
    Each(format, extra, [&](const AdHandlers& h) {
      if (h.displayed) h.displayed(unitId);
    });
  };
  callbacks.clicked = [this, format, unitId, extra, shown] {
    host_.Recorder().Record(kKit, "ad_clicked", shown);
    Each(format, extra, [&](const AdHandlers& h) {
      if (h.clicked) h.clicked(unitId);
    });
  };
  // For other formats the member stays unset, so an interstitial never pays a reward.
  if (format == AdFormat::Rewarded) {
    callbacks.rewarded = [this, format, unitId, extra, shown] {
      host_.Recorder().Record(kKit, "ad_rewarded", shown);
      const AdReward reward{"reward", 1};
      Each(format, extra, [&](const AdHandlers& h) {
        if (h.receivedReward) h.receivedReward(unitId, reward);
      });
    };
  }
  callbacks.closed = [this, format, unitId, extra, shown] {
    host_.Recorder().Record(kKit, "ad_hidden", shown);
    Each(format, extra, [&](const AdHandlers& h) {
      if (h.hidden) h.hidden(unitId);
    });
  };
  host_.Ads().Present(format, placement, seconds, std::move(callbacks));
}

void MediationKit::CreateBanner(const std::string& unitId, BannerPosition position) {
  bannerUnit_ = unitId;
  host_.Recorder().Record(
      kKit, "banner_create",
      Parameters{
          {"unit", unitId},
          {"position", position == BannerPosition::TopCenter ? "top_center" : "bottom_center"}});
}

// The colour is read when ShowBanner runs, so it should be set after CreateBanner and before
// showing. Calls for any other unit are ignored.
void MediationKit::SetBannerBackgroundColor(const std::string& unitId, const engine::Color& color) {
  if (bannerUnit_ == unitId) bannerColor_ = color;
}

void MediationKit::ShowBanner(const std::string& unitId) {
  // Before CreateBanner the optional is empty and differs from every id, so this also catches a
  // missing banner.
  if (bannerUnit_ != unitId) {
    engine::Log::Warning("mediation: no banner was created for ad unit \"" + unitId + "\"");
    return;
  }
  host_.Recorder().Record(kKit, "banner_show", Parameters{{"unit", unitId}});
  host_.Ads().ShowBanner(bannerColor_);
}

void MediationKit::HideBanner(const std::string& unitId) {
  if (bannerUnit_ != unitId) return;
  host_.Recorder().Record(kKit, "banner_hide", Parameters{{"unit", unitId}});
  host_.Ads().HideBanner();
}

// One flag serves all unit ids, so hiding any unit clears it.
void MediationKit::ShowMRec(const std::string& unitId) {
  mrecVisible_ = true;
  host_.Recorder().Record(kKit, "mrec_show", Parameters{{"unit", unitId}});
}

void MediationKit::HideMRec(const std::string& unitId) {
  mrecVisible_ = false;
  host_.Recorder().Record(kKit, "mrec_hide", Parameters{{"unit", unitId}});
}

}  // namespace kits

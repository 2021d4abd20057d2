#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/serial/Color.h"
#include "kits/ads/AdPresenter.h"
#include "kits/core/CallbackList.h"

namespace kits {

class KitHost;

// The reward a rewarded video pays, as the ad network labels it.
struct AdReward {
  std::string label;
  int amount = 0;
};

// Listeners of one ad format's events, each an ad unit id first. Unset members are not called.
struct AdHandlers {
  std::function<void(const std::string&)> loaded;
  std::function<void(const std::string&, int)> loadFailed;
  std::function<void(const std::string&, int)> failedToDisplay;
  std::function<void(const std::string&)> displayed;
  std::function<void(const std::string&)> clicked;
  std::function<void(const std::string&)> hidden;
  std::function<void(const std::string&, const AdReward&)> receivedReward;
};

enum class BannerPosition { TopCenter, BottomCenter };

// The ad-mediation service: starts asynchronously (ready a few frames after it is asked),
// hands out remote variables, keeps the user's consent, and loads and shows ads per ad unit
// id. Loads take `ad_load_seconds` of real time and fill with probability `ad_fill_rate`;
// a show fails to display when nothing is loaded for the unit, with probability
// `ad_display_failure_rate`, or while another ad is on screen. Every call is recorded in the
// analytics log. Nothing here reaches a network.
class MediationKit {
 public:
  static constexpr const char* kKit = "mediation";
  // Error codes of failed loads and displays, as the screens receive them.
  static constexpr int kErrorNoFill = 204;
  static constexpr int kErrorNotReady = -24;
  static constexpr int kErrorDisplay = -23;
  static constexpr int kErrorAlreadyShowing = -25;

  explicit MediationKit(KitHost& host);

  void SetSdkKey(std::string key) { sdkKey_ = std::move(key); }
  const std::string& SdkKey() const { return sdkKey_; }
  // Starts the service; it reports initialised `InitFrames()` frames later. Asking again while
  // it starts, or once it is up, does nothing.
  void InitializeSdk();
  bool IsInitialized() const { return initialized_; }
  // The service's own notification, fired once when it becomes initialised.
  CallbackList<>& OnSdkInitialized() { return initializedListeners_; }
  int InitFrames() const { return initFrames_; }
  void SetInitFrames(int frames) { initFrames_ = frames; }
  // A service that never comes up (no network at all on a first start, a broken build).
  void SetNeverInitializes(bool never) { neverInitializes_ = never; }

  void SetVerboseLogging(bool verbose) { verbose_ = verbose; }
  bool VerboseLogging() const { return verbose_; }
  // The user's consent to personalised ads, as the publisher kit's dialog answered it.
  bool HasUserConsent() const { return consent_; }
  void SetHasUserConsent(bool consent);

  // A remote variable's value as text; empty when it has none.
  std::string GetVariable(std::string_view name) const;

  // Listeners of a format's events; an owner has at most one set, and Detach takes it off.
  void Attach(AdFormat format, const void* owner, AdHandlers handlers);
  void Detach(AdFormat format, const void* owner);

  void Load(AdFormat format, const std::string& unitId);
  bool IsReady(AdFormat format, const std::string& unitId) const;
  // A unit of the format with an ad loaded, if any.
  std::optional<std::string> ReadyUnit(AdFormat format) const;
  // The unit to show for the format: one with an ad loaded, else the last one asked to load,
  // else empty.
  std::string UnitFor(AdFormat format) const;
  // Shows the unit's loaded ad. `extra` hears this show's events after the attached listeners
  // (the publisher kit's request callbacks).
  void Show(AdFormat format, const std::string& unitId, const std::string& placement,
            AdHandlers extra = {});

  void CreateBanner(const std::string& unitId, BannerPosition position);
  void SetBannerBackgroundColor(const std::string& unitId, const engine::Color& color);
  void ShowBanner(const std::string& unitId);
  void HideBanner(const std::string& unitId);
  void ShowMRec(const std::string& unitId);
  void HideMRec(const std::string& unitId);
  bool MRecVisible() const { return mrecVisible_; }

  // Overrides of the remote settings, for tests and the settings screen of a debug build.
  void SetFillRate(double rate) { fillRate_ = rate; }
  void SetLoadSeconds(double seconds) { loadSeconds_ = seconds; }
  void SetDisplayFailureRate(double rate) { displayFailureRate_ = rate; }
  double FillRate() const;
  double LoadSeconds() const;
  double DisplayFailureRate() const;

 private:
  enum class UnitState { Idle, Loading, Ready };
  struct Unit {
    UnitState state = UnitState::Idle;
    int generation = 0;
  };
  using Key = std::pair<AdFormat, std::string>;

  template <typename Fn>
  void Each(AdFormat format, const AdHandlers& extra, Fn&& fn) const;
  double Setting(const std::optional<double>& override, std::string_view name) const;

  KitHost& host_;
  std::string sdkKey_;
  bool starting_ = false;
  bool initialized_ = false;
  bool neverInitializes_ = false;
  int initFrames_ = 2;
  bool verbose_ = false;
  bool consent_ = false;
  bool mrecVisible_ = false;
  engine::Color bannerColor_{0.0f, 0.0f, 0.0f, 1.0f};
  std::optional<std::string> bannerUnit_;
  std::map<AdFormat, std::string> lastLoaded_;
  CallbackList<> initializedListeners_;
  std::map<AdFormat, std::vector<std::pair<const void*, AdHandlers>>> handlers_;
  std::map<Key, Unit> units_;
  std::optional<double> fillRate_;
  std::optional<double> loadSeconds_;
  std::optional<double> displayFailureRate_;
};

}  // namespace kits

#pragma once

#include <optional>
#include <string>

#include "kits/core/Parameters.h"

namespace kits {

class KitHost;

// The progression analytics service: progression, ad and design events, custom dimensions.
class ProgressionKit {
 public:
  static constexpr const char* kKit = "progression";
  enum class ProgressionStatus { Start, Complete, Fail };
  enum class AdAction { Show, Clicked, FailedShow, RewardReceived };
  enum class AdType { Video, Interstitial, Banner };

  explicit ProgressionKit(KitHost& host);

  void Initialize();
  // The kit's own record that Initialize was called.
  bool InitializeCalled() const { return initializeCalled_; }
  // A kit whose start never registers (to see a boot wait on it).
  void SetNeverReady(bool never) { neverReady_ = never; }

  void AddDesignEvent(const std::string& name, const OptionalParameters& fields);
  void AddProgressionEvent(ProgressionStatus status, const std::string& level,
                           std::optional<int> score = std::nullopt);
  void AddAdEvent(AdAction action, AdType type, const std::string& network,
                  const std::string& placement);
  void SetCustomDimension01(const std::string& value);
  const std::string& CustomDimension01() const { return dimension01_; }

 private:
  KitHost& host_;
  bool initializeCalled_ = false;
  bool neverReady_ = false;
  std::string dimension01_;
};

}  // namespace kits

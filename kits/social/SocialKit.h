#pragma once

#include <functional>
#include <optional>
#include <string>

#include "kits/core/Parameters.h"

namespace kits {

class KitHost;

// The social service: app events. Starts on the next frame after it is asked; every app event
// is recorded.
class SocialKit {
 public:
  static constexpr const char* kKit = "social";

  explicit SocialKit(KitHost& host);

  bool IsInitialized() const { return initialized_; }
  // `completed` runs once the start has finished (the kit may still report not initialised
  // when it failed); `visibility` would hear the app going to and from the background.
  void Init(std::function<void()> completed, std::function<void(bool)> visibility);
  void ActivateApp();
  void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                   const OptionalParameters& parameters);
  // A start that completes without the kit coming up (to see the failure handled).
  void SetFailsToStart(bool fails) { failsToStart_ = fails; }
  void SetNeverCompletes(bool never) { neverCompletes_ = never; }

 private:
  KitHost& host_;
  bool initialized_ = false;
  bool failsToStart_ = false;
  bool neverCompletes_ = false;
  std::function<void(bool)> visibility_;
};

}  // namespace kits

#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kits {

class KitHost;

// The cloud analytics service: parameterised events with text values. It first checks its
// dependencies, which completes on a later frame; events can be logged once its default app
// exists.
class CloudKit {
 public:
  static constexpr const char* kKit = "cloud";
  enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableMissing,
    UnavailableOther
  };
  using EventParameter = std::pair<std::string, std::string>;

  explicit CloudKit(KitHost& host);

  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completed);
  void CreateDefaultApp();
  bool HasDefaultApp() const { return hasApp_; }
  // The default app's name; fails when it has not been created.
  const std::string& DefaultApp() const;
  void LogEvent(const std::string& name, const std::vector<EventParameter>& parameters);

  void SetDependencyStatus(DependencyStatus status) { status_ = status; }
  static const char* StatusName(DependencyStatus status);

 private:
  KitHost& host_;
  DependencyStatus status_ = DependencyStatus::Available;
  bool hasApp_ = false;
  std::string appName_ = "[DEFAULT]";
};

}  // namespace kits

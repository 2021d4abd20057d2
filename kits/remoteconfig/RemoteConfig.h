#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
struct ParsedDocument;
}

namespace kits {

// The remote variables the services hand out, from remote_config.json in the data directory:
// one JSON object of names to strings, numbers or flags. No file means the defaults below; a
// file that is not such an object (or not a regular file, or too large) gets one error line
// naming it and the defaults; a setting of the wrong kind or outside its range gets one error
// line naming it and the default for that name alone.
class RemoteConfig {
 public:
  static constexpr std::string_view kFileName = "remote_config.json";

  // The settings the local kits read themselves, with their defaults.
  static constexpr std::string_view kAdFillRate = "ad_fill_rate";                            // 0..1
  static constexpr std::string_view kAdLoadSeconds = "ad_load_seconds";                      // 1.5
  static constexpr std::string_view kAdDisplayFailureRate = "ad_display_failure_rate";       // 0
  static constexpr std::string_view kInterstitialSeconds = "interstitial_seconds";           // 5
  static constexpr std::string_view kRewardedSeconds = "rewarded_seconds";                   // 15
  static constexpr std::string_view kInterstitialFirstLevels = "interstitial_first_levels";  // 3
  static constexpr std::string_view kInterstitialFirstPlaySeconds =
      "interstitial_first_play_seconds";  // 300
  static constexpr std::string_view kInterstitialIntervalSeconds =
      "interstitial_interval_seconds";  // 120
  static constexpr std::string_view kSlingshotInput = "slingshot_input";
  static constexpr std::string_view kExperimentGroup = "ab_experiment_group";

  // Reads the file now; an empty directory gives the defaults.
  explicit RemoteConfig(const std::filesystem::path& dataDirectory);

  // Replaces every value by those of a JSON text (tests, a tool); `origin` names it in errors.
  void LoadText(std::string_view json, std::string_view origin);
  // Sets a variable as text (a number setting set so reads as its default, as before loading).
  void Set(std::string_view name, std::string value) {
    numbers_.erase(std::string(name));
    values_[std::string(name)] = std::move(value);
  }

  // The variable as text (numbers and flags as written in JSON), or nothing when unset.
  std::optional<std::string> Variable(std::string_view name) const;
  // A number setting; its default when unset or not a number (reported once, at loading).
  double Number(std::string_view name) const;
  // A flag: true, false, 1, 0, "true", "false" (any case); the default otherwise.
  bool Flag(std::string_view name, bool fallback) const;

  static double DefaultNumber(std::string_view name);

 private:
  void Load(const engine::ParsedDocument& parsed);

  std::map<std::string, std::string, std::less<>> values_;
  std::map<std::string, double, std::less<>> numbers_;  // the variables written as numbers
  std::string origin_ = "defaults";
};

}  // namespace kits

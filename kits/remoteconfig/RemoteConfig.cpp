#include "kits/remoteconfig/RemoteConfig.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/serial/DocumentFile.h"

namespace kits {

namespace {

// Each setting the kits read, with its default and the range a value must keep to. Durations of
// an ad stay within a minute so an ad always becomes closable; the pacing of interstitials within
// a day; counts within what a player could ever play.
struct NumberSetting {
  std::string_view name;
  double fallback;
  double lowest;
  double highest;
  bool whole;  // a count
};

constexpr double kMinute = 60.0;
constexpr double kDay = 24.0 * 60.0 * 60.0;
constexpr double kMostLevels = 100000.0;

constexpr std::array<NumberSetting, 8> kNumberSettings{{
    {RemoteConfig::kAdFillRate, 1.0, 0.0, 1.0, false},
    {RemoteConfig::kAdLoadSeconds, 1.5, 0.0, kMinute, false},
    {RemoteConfig::kAdDisplayFailureRate, 0.0, 0.0, 1.0, false},
    {RemoteConfig::kInterstitialSeconds, 5.0, 0.0, kMinute, false},
    {RemoteConfig::kRewardedSeconds, 15.0, 0.0, kMinute, false},
    {RemoteConfig::kInterstitialFirstLevels, 3.0, 0.0, kMostLevels, true},
    {RemoteConfig::kInterstitialFirstPlaySeconds, 300.0, 0.0, kDay, false},
    {RemoteConfig::kInterstitialIntervalSeconds, 120.0, 0.0, kDay, false},
}};

const NumberSetting* FindSetting(std::string_view name) {
  for (const NumberSetting& setting : kNumberSettings) {
    if (setting.name == name) return &setting;
  }
  return nullptr;
}

std::string Shown(double number) {
  return engine::FormatNumber(number);
}

}  // namespace

RemoteConfig::RemoteConfig(const std::filesystem::path& dataDirectory) {
  if (dataDirectory.empty()) return;
  const std::filesystem::path file = dataDirectory / kFileName;
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
    return;  // no file: the defaults, as on a first start without a network
  }
  // Only a regular file of a sane size is read: a pipe would hold the start-up for ever and a
  // link to a device would be read without end.
  origin_ = file.string();
  Load(engine::DocumentFile::Read(file));
}

void RemoteConfig::LoadText(std::string_view json, std::string_view origin) {
  origin_ = std::string(origin);
  Load(engine::DocumentFile::Parse(json));
}

void RemoteConfig::Load(const engine::ParsedDocument& parsed) {
  values_.clear();
  numbers_.clear();
  if (!parsed.Ok()) {
    engine::Log::Error(origin_ + ": " + parsed.problem +
                       (parsed.pointer.empty() ? "" : " at " + parsed.pointer) +
                       "; using the defaults");
    return;
  }
  const nlohmann::json& document = parsed.json;
  if (!document.is_object()) {
    engine::Log::Error(origin_ + ": not a JSON object of remote variables; using the defaults");
    return;
  }
  for (const auto& [name, value] : document.items()) {
    if (value.is_string()) {
      values_[name] = value.get<std::string>();
    } else if (value.is_number() || value.is_boolean()) {
      values_[name] = value.dump();
      if (value.is_number()) numbers_[name] = value.get<double>();
    } else {
      engine::Log::Error(origin_ + ": remote variable \"" + name +
                         "\" must be a string, a number or a flag; it is ignored");
    }
  }
  // The kits' own settings are checked once here, so a bad one is reported once.
  for (const NumberSetting& setting : kNumberSettings) {
    const std::string key(setting.name);
    const auto found = values_.find(key);
    if (found == values_.end()) continue;
    const auto number = numbers_.find(key);
    if (number == numbers_.end()) {
      engine::Log::Error(origin_ + ": remote variable \"" + key + "\" must be a number, not " +
                         found->second + "; using " + Shown(setting.fallback));
      values_.erase(found);
      continue;
    }
    const double value = number->second;
    const bool inRange = std::isfinite(value) && value >= setting.lowest &&
                         value <= setting.highest && (!setting.whole || std::floor(value) == value);
    if (inRange) continue;
    engine::Log::Error(origin_ + ": remote variable \"" + key + "\" is " + found->second +
                       ", outside " + (setting.whole ? "the whole numbers " : "") +
                       Shown(setting.lowest) + " to " + Shown(setting.highest) + "; using " +
                       Shown(setting.fallback));
    values_.erase(found);
    numbers_.erase(number);
  }
}

std::optional<std::string> RemoteConfig::Variable(std::string_view name) const {
  const auto found = values_.find(name);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

double RemoteConfig::DefaultNumber(std::string_view name) {
  const NumberSetting* setting = FindSetting(name);
  return setting ? setting->fallback : 0.0;
}

double RemoteConfig::Number(std::string_view name) const {
  const auto found = numbers_.find(name);
  return found == numbers_.end() ? DefaultNumber(name) : found->second;
}

bool RemoteConfig::Flag(std::string_view name, bool fallback) const {
  const auto found = values_.find(name);
  if (found == values_.end()) return fallback;
  std::string text = found->second;
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Compared as text, not by value: 1 and "TRUE" are true, but 1.0 is kept as "1.0" and gives the
  // fallback.
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return fallback;
}

}  // namespace kits

/*
 * Turns one JSON object into a table of texts that are read on demand as plain text, as a number
 * or as a flag. Loading does the checking and writes the error lines, so the readers fall back in
 * silence. A second table notes which texts came from JSON numbers, and Number converts a text
 * only when that note says so.
 */
#include "kits/remoteconfig/RemoteConfig.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "engine/core/Log.h"

namespace kits {

namespace {

// Doubles as the list of names that LoadText checks. A number setting left out of it gets no check
// at loading and falls back to 0.
constexpr std::array<std::pair<std::string_view, double>, 8> kNumberDefaults{{
    {RemoteConfig::kAdFillRate, 1.0},
    {RemoteConfig::kAdLoadSeconds, 1.5},
    {RemoteConfig::kAdDisplayFailureRate, 0.0},
    {RemoteConfig::kInterstitialSeconds, 5.0},
    {RemoteConfig::kRewardedSeconds, 15.0},
    {RemoteConfig::kInterstitialFirstLevels, 3.0},
    {RemoteConfig::kInterstitialFirstPlaySeconds, 300.0},
    {RemoteConfig::kInterstitialIntervalSeconds, 120.0},
}};

}  // namespace

RemoteConfig::RemoteConfig(const std::filesystem::path& dataDirectory) {
  if (dataDirectory.empty()) return;
  const std::filesystem::path file = dataDirectory / kFileName;
  std::ifstream in(file, std::ios::binary);
  if (!in) return;  // no file: the defaults, as on a first start without a network
  std::ostringstream text;
  text << in.rdbuf();
  LoadText(text.str(), file.string());
}

void RemoteConfig::LoadText(std::string_view json, std::string_view origin) {
  // Cleared before parsing, so a text that turns out bad leaves the defaults and not the previous
  // values.
  values_.clear();
  numberKinds_.clear();
  origin_ = std::string(origin);
  const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    engine::Log::Error(origin_ + ": not a JSON object of remote variables; using the defaults");
    return;
  }
  for (const auto& [name, value] : document.items()) {
    if (value.is_string()) {
      values_[name] = value.get<std::string>();
    } else if (value.is_number() || value.is_boolean()) {
      // Numbers and flags are kept as their JSON text, so 1.5 becomes "1.5" and true becomes
      // "true".
      values_[name] = value.dump();
      numberKinds_[name] = value.is_number();
    } else {
      engine::Log::Error(origin_ + ": remote variable \"" + name +
                         "\" must be a string, a number or a flag; it is ignored");
    }
  }
  // The kits' own settings are checked once here, so a bad one is reported once.
  for (const auto& [key, fallback] : kNumberDefaults) {
    const auto found = values_.find(key);
    // A string has no entry in numberKinds_, so the lookup adds one that is false, the same as a
    // flag's. An ad_fill_rate of "0.5" in quotes is therefore reported and erased, and 1.0
    // applies.
    if (found == values_.end() || numberKinds_[std::string(key)]) continue;
    engine::Log::Error(origin_ + ": remote variable \"" + std::string(key) +
                       "\" must be a number, not " + found->second + "; using " +
                       nlohmann::json(fallback).dump());
    values_.erase(found);
  }
}

std::optional<std::string> RemoteConfig::Variable(std::string_view name) const {
  const auto found = values_.find(name);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

double RemoteConfig::DefaultNumber(std::string_view name) {
  for (const auto& [key, value] : kNumberDefaults) {
    if (key == name) return value;
  }
  return 0.0;
}

double RemoteConfig::Number(std::string_view name) const {
  const auto found = values_.find(name);
  if (found == values_.end()) return DefaultNumber(name);
  const auto kind = numberKinds_.find(name);
  if (kind == numberKinds_.end() || !kind->second) return DefaultNumber(name);
  return std::stod(found->second);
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

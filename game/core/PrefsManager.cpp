/*
 * Turns typed getters and setters into reads and writes of single entries in the running engine's
 * store. Public accessors pick a key and a default, then go through the small Read and Write
 * helpers, which reach the store by way of PrefsManager::Store and so throw when no engine runs.
 * The read helpers also tell a missing entry from one of the wrong type and log the latter. Lists
 * and date-times are kept as text, so the code that joins or formats them has to stay in step with
 * the code that splits or parses them.
 */
#include "game/core/PrefsManager.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/core/Prefs.h"

namespace GameSystem {
namespace {

using Strings::Prefs;

using Held = engine::StoredType;

// The switch has no default label, so a compiler that checks enumerations can point out a newly
// added type. Absent leaves the switch and shares the final "nothing".
const char* TypeWord(Held held) {
  switch (held) {
    case Held::Int:
      return "an integer";
    case Held::Float:
      return "a number";
    case Held::String:
      return "a text";
    case Held::Unknown:
      return "a value of no known type";
    case Held::Absent:
      break;
  }
  return "nothing";
}

// Nothing remembers that a key was reported, so the line is logged again on every read until a
// readable value replaces the bad one.
void ReportUnreadable(std::string_view key, Held wanted, Held held) {
  engine::Log::Error("stored progress: \"" + std::string(key) + "\" holds " + TypeWord(held) +
                     " where " + TypeWord(wanted) + " belongs; reading the default instead");
}

// A value of the wrong type comes back as the fallback, so the type needs checking only when the
// result equals it. A wallet entry holding a text gives 0, TypeOf says String, and the error is
// logged; a genuine stored 0 takes the same path but has type Int and stays silent.
int ReadInt(std::string_view key, int fallback) {
  const engine::Store& store = PrefsManager::Store();
  const int value = store.GetInt(key, fallback);
  if (value == fallback) {
    if (const Held held = store.TypeOf(key); held != Held::Absent && held != Held::Int) {
      ReportUnreadable(key, Held::Int, held);
    }
  }
  return value;
}

// The store keeps a value of another type aside before it overwrites it.
void WriteInt(std::string_view key, int value) {
  PrefsManager::Store().SetInt(key, value);
}

float ReadFloat(std::string_view key, float fallback) {
  const engine::Store& store = PrefsManager::Store();
  const float value = store.GetFloat(key, fallback);
  // Comparing bits rather than values lets a fallback that is not a number match itself, which ==
  // would deny. It also keeps a stored -0.0 apart from a 0.0 fallback.
  if (std::bit_cast<uint32_t>(value) == std::bit_cast<uint32_t>(fallback)) {
    if (const Held held = store.TypeOf(key); held != Held::Absent && held != Held::Float) {
      ReportUnreadable(key, Held::Float, held);
    }
  }
  return value;
}

// The store keeps a value of another type aside before it overwrites it.
void WriteFloat(std::string_view key, float value) {
  PrefsManager::Store().SetFloat(key, value);
}

std::string ReadString(std::string_view key, std::string_view fallback = {}) {
  const engine::Store& store = PrefsManager::Store();
  std::string value = store.GetString(key, fallback);
  if (value == fallback) {
    if (const Held held = store.TypeOf(key); held != Held::Absent && held != Held::String) {
      ReportUnreadable(key, Held::String, held);
    }
  }
  return value;
}

// The store keeps a value of another type aside before it overwrites it.
void WriteString(std::string_view key, std::string_view value) {
  PrefsManager::Store().SetString(key, value);
}

// Only exactly 1 is true: a stored 2 reads as false, and so does an entry that is missing or of
// another type. DoneOB and NoAdsPurchased accept any value but 0 and therefore bypass this helper.
bool ReadFlag(std::string_view key) {
  return ReadInt(key, 0) == 1;
}

void WriteFlag(std::string_view key, bool value) {
  WriteInt(key, value ? 1 : 0);
}

}  // namespace

// Looks the engine up on each call instead of keeping a reference, so accessors follow whichever
// engine is current.
engine::Store& PrefsManager::Store() {
  engine::Engine* engine = engine::Engine::Current();
  if (engine == nullptr) {
    throw std::logic_error("stored progress: there is no running engine to keep it");
  }
  return engine->GetStore();
}

std::string PrefsManager::PlayerName() {
  return ReadString(Prefs::PlayerName);
}
void PrefsManager::SetPlayerName(std::string_view name) {
  WriteString(Prefs::PlayerName, name);
}

int PrefsManager::LevelsCompleted() {
  return ReadInt(Prefs::LevelsCleared, 0);
}
void PrefsManager::SetLevelsCompleted(int levels) {
  WriteInt(Prefs::LevelsCleared, levels);
}

int PrefsManager::TrackLevelIndex() {
  return ReadInt(Prefs::TrackLevelIndex, 0);
}
void PrefsManager::SetTrackLevelIndex(int index) {
  WriteInt(Prefs::TrackLevelIndex, index);
}

int PrefsManager::RinkLevelIndex() {
  return ReadInt(Prefs::RinkLevelIndex, 0);
}
void PrefsManager::SetRinkLevelIndex(int index) {
  WriteInt(Prefs::RinkLevelIndex, index);
}

// Wallet reads this once in Init and then works from its own copy. A balance written by other code
// while a wallet is live is overwritten at the wallet's next change.
int PrefsManager::WalletBalance() {
  return ReadInt(Prefs::WalletBalance, 0);
}
// Stores the number as given; it is Wallet that raises a negative balance to 0 before calling.
void PrefsManager::SetWalletBalance(int balance) {
  WriteInt(Prefs::WalletBalance, balance);
}

int PrefsManager::SelectedCharacterIndex() {
  return ReadInt(Prefs::SelectedCharacterIndex, 0);
}
void PrefsManager::SetSelectedCharacterIndex(int index) {
  WriteInt(Prefs::SelectedCharacterIndex, index);
}

int PrefsManager::SelectedSkinIndex() {
  return ReadInt(Prefs::SelectedSkinIndex, 0);
}
void PrefsManager::SetSelectedSkinIndex(int index) {
  WriteInt(Prefs::SelectedSkinIndex, index);
}

int PrefsManager::CareerEarnings() {
  return ReadInt(Prefs::CareerEarnings, 0);
}
// Wallet calls this only for positive amounts, inside the same store batch as the balance, so
// spending never lowers the earnings.
void PrefsManager::SetCareerEarnings(int earnings) {
  WriteInt(Prefs::CareerEarnings, earnings);
}

float PrefsManager::SkinUnlockProgress() {
  return ReadFloat(Prefs::SkinUnlockProgress, 0.0f);
}
// The test for not-a-number comes first because clamp's comparisons are all false for such a value
// and would let it through. Otherwise 1.3 is stored as 1 and -0.2 as 0.
void PrefsManager::SetSkinUnlockProgress(float progress) {
  WriteFloat(Prefs::SkinUnlockProgress,
             std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f));
}

// An unreadable entry also yields 0 and so means a skin; any number other than 0 means not a skin.
bool PrefsManager::IsNextUnlockSkin() {
  return ReadInt(Prefs::NextUnlock, 0) == 0;
}
void PrefsManager::SetIsNextUnlockSkin(bool skin) {
  WriteInt(Prefs::NextUnlock, skin ? 0 : 1);
}

bool PrefsManager::NewSkin() {
  return ReadFlag(Prefs::NewSkin);
}
void PrefsManager::SetNewSkin(bool value) {
  WriteFlag(Prefs::NewSkin, value);
}

bool PrefsManager::ShowCoinAd() {
  return ReadFlag(Prefs::ShowCoinAd);
}
void PrefsManager::SetShowCoinAd(bool value) {
  WriteFlag(Prefs::ShowCoinAd, value);
}

bool PrefsManager::ShowSkinAd() {
  return ReadFlag(Prefs::ShowSkinAd);
}
void PrefsManager::SetShowSkinAd(bool value) {
  WriteFlag(Prefs::ShowSkinAd, value);
}

bool PrefsManager::ShowGemAd() {
  return ReadFlag(Prefs::ShowGemAd);
}
void PrefsManager::SetShowGemAd(bool value) {
  WriteFlag(Prefs::ShowGemAd, value);
}

bool PrefsManager::DonePartnerOB() {
  return ReadFlag(Prefs::JumpOB);
}
void PrefsManager::SetDonePartnerOB(bool value) {
  WriteFlag(Prefs::JumpOB, value);
}

// A missing entry gives the current time silently, while an empty text that really is stored goes
// on to the parser and is reported. The substitute time is not written back, so repeated calls
// return later and later times until SetLastSave runs.
PrefsManager::DateTime PrefsManager::LastSave() {
  const std::string stored = ReadString(Prefs::LastSave);
  if (stored.empty() && !Store().HasKey(Prefs::LastSave)) return Now();
  if (const std::optional<DateTime> parsed = ParseDateTime(stored)) return *parsed;
  engine::Log::Error("stored progress: \"" + std::string(Prefs::LastSave) + "\" holds \"" + stored +
                     "\", which is not a date-time like 06/15/2021 14:03:07; reading the current "
                     "time instead");
  return Now();
}
void PrefsManager::SetLastSave(DateTime time) {
  WriteString(Prefs::LastSave, FormatDateTime(time));
}

// Vibration reads false both when it was turned off and when nothing was ever stored; only the
// presence of the key tells the two apart.
bool PrefsManager::Settings::VibrationChosen() {
  return PrefsManager::Store().HasKey(Prefs::SettingVibration);
}
bool PrefsManager::Settings::Vibration() {
  return ReadFlag(Prefs::SettingVibration);
}
void PrefsManager::Settings::SetVibration(bool on) {
  WriteFlag(Prefs::SettingVibration, on);
}
// Passes 1 as the default so that a missing entry means on; ReadFlag, with its default of 0, would
// start new players muted.
bool PrefsManager::Settings::Sound() {
  return ReadInt(Prefs::SettingSound, 1) == 1;
}
void PrefsManager::Settings::SetSound(bool on) {
  WriteFlag(Prefs::SettingSound, on);
}
bool PrefsManager::Settings::Music() {
  return ReadInt(Prefs::SettingMusic, 1) == 1;
}
void PrefsManager::Settings::SetMusic(bool on) {
  WriteFlag(Prefs::SettingMusic, on);
}
bool PrefsManager::Settings::ReducedMotion() {
  return ReadFlag(Prefs::SettingReducedMotion);
}
void PrefsManager::Settings::SetReducedMotion(bool on) {
  WriteFlag(Prefs::SettingReducedMotion, on);
}

// Levels count from 1, so a type with nothing stored is at level 1 and not 0.
int PrefsManager::GetUpgradeLevel(UpgradeConfig::UpgradeType type) {
  return ReadInt(Prefs::UpgradeTypeKey(type), 1);
}
void PrefsManager::SetUpgradeLevel(UpgradeConfig::UpgradeType type, int amt) {
  WriteInt(Prefs::UpgradeTypeKey(type), amt);
}

// Cuts the stored text at each separator and drops empty pieces. "Axel{-}Lutz" has its separator
// at 4, which gives "Axel" and moves start to 7; no other is found, so the rest, "Lutz", ends the
// list. An absent or empty entry gives an empty list.
std::vector<std::string> PrefsManager::GetAvailableAnims(TricksConfig::AnimType type) {
  const std::string stored = ReadString(Prefs::AvailableAnims(type));
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= stored.size()) {
    const size_t end = stored.find(kListSeparator, start);
    const size_t stop = end == std::string::npos ? stored.size() : end;
    if (stop > start) names.push_back(stored.substr(start, stop - start));
    if (end == std::string::npos) break;
    start = end + kListSeparator.size();
  }
  return names;
}

void PrefsManager::SetAvailableAnims(TricksConfig::AnimType type,
                                     const std::vector<std::string>& anims) {
  const std::string key = Prefs::AvailableAnims(type);
  std::string joined;
  bool first = true;
  for (const std::string& name : anims) {
    if (name.empty() || name.find(kListSeparator) != std::string::npos) {
      engine::Log::Error("stored progress: \"" + key + "\" cannot hold the name \"" + name +
                         "\": list names must be non-empty and free of \"" +
                         std::string(kListSeparator) + "\"; it is left out");
      continue;
    }
    // Tracks whether a name has been written, not the position in the list, so a rejected first
    // item leaves no leading separator: "", "Axel", "Lutz" become "Axel{-}Lutz". If all are
    // rejected, an empty text replaces the old list.
    if (!first) joined += kListSeparator;
    joined += name;
    first = false;
  }
  WriteString(key, joined);
}

bool PrefsManager::IsOb(std::string_view name) {
  return ReadFlag(Prefs::ObKey(name));
}
void PrefsManager::SetOb(std::string_view name, bool state) {
  WriteFlag(Prefs::ObKey(name), state);
}

bool PrefsManager::GetStageOB(std::string_view stageName) {
  return ReadFlag(Prefs::StageObKey(stageName));
}
void PrefsManager::SetStageOB(std::string_view stageName, bool value) {
  WriteFlag(Prefs::StageObKey(stageName), value);
}

std::string PrefsManager::Flag() {
  return ReadString(Prefs::Flag);
}
void PrefsManager::SetFlag(std::string_view assetName) {
  WriteString(Prefs::Flag, assetName);
}
bool PrefsManager::ReviewShown() {
  return ReadFlag(Prefs::ReviewShown);
}
void PrefsManager::SetReviewShown() {
  WriteFlag(Prefs::ReviewShown, true);
}
void PrefsManager::SetDirectToDataControl() {
  WriteFlag(Prefs::DirectToDataControl, true);
}
// An entry of another type also returns the fallback, with an error line. This class only reads
// the date and has no setter for it.
std::string PrefsManager::FirstSessionDate(std::string_view fallback) {
  return ReadString(Prefs::FirstSessionDate, fallback);
}
bool PrefsManager::NoAdsPurchased() {
  return ReadInt(Prefs::NoAdsPurchased, 0) != 0;
}

bool PrefsManager::DoneOB() {
  return ReadInt(Prefs::OBDone, 0) != 0;
}
void PrefsManager::SetDoneOB() {
  WriteInt(Prefs::OBDone, 1);
}

// Name "Red" with index 2 gives "Skin_Red_2". Saves hold this text, so renaming a skin or
// reordering the indexes detaches players from the states they earned.
std::string PrefsManager::SkinKey(std::string_view name, int index) {
  return "Skin_" + std::string(name) + "_" + std::to_string(index);
}
int PrefsManager::SkinState(std::string_view name, int index) {
  return ReadInt(SkinKey(name, index), 0);
}
void PrefsManager::SetSkinState(std::string_view name, int index, int state) {
  WriteInt(SkinKey(name, index), state);
}

std::string PrefsManager::TrickKey(std::string_view animatorTrigger) {
  return "Trick_" + std::string(animatorTrigger);
}
int PrefsManager::TrickState(std::string_view animatorTrigger) {
  return ReadInt(TrickKey(animatorTrigger), 0);
}
void PrefsManager::SetTrickState(std::string_view animatorTrigger, int state) {
  WriteInt(TrickKey(animatorTrigger), state);
}

// Flooring to whole days leaves a remainder that is never negative, even before 1970, so the clock
// fields stay in range. For 14:03:07 the remainder is 50587 seconds, which splits into 14, 3 and
// 7. ParseDateTime must keep accepting this form, as LastSave depends on it.
std::string PrefsManager::FormatDateTime(DateTime time) {
  const auto days = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date{days};
  const std::chrono::hh_mm_ss clock{time - days};
  char text[32];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d",
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(date.year()), static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::optional<PrefsManager::DateTime> PrefsManager::ParseDateTime(std::string_view text) {
  int month = 0;
  int day = 0;
  int year = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int used = 0;
  // sscanf needs a terminated text, which a string_view does not promise.
  const std::string copy(text);
  const char* s = copy.c_str();
  // %n stores how many characters were consumed but is not counted in sscanf's result, and it is
  // reached only if all before it matched. Requiring it to equal the length rejects trailing text:
  // "06/15/2021 14:03:07" matches 6 fields and uses 19 of 19 characters, while one more character
  // fails.
  const auto whole = [&](int matched, int wanted) {
    return matched == wanted && static_cast<size_t>(used) == copy.size();
  };
  bool read = false;
  // The longer form is tried first. "6/5/2021" stops it after three fields with used still 0; the
  // second attempt then uses all 8 characters, and the time stays at midnight.
  if (whole(std::sscanf(s, "%2d/%2d/%4d %2d:%2d:%2d%n", &month, &day, &year, &hour, &minute,
                        &second, &used),
            6) ||
      (used = 0, whole(std::sscanf(s, "%2d/%2d/%4d%n", &month, &day, &year, &used), 3))) {
    read = true;
  } else {
    used = 0;
    hour = minute = second = 0;
    // The single space or T between date and time is matched but not stored, so the count wanted
    // is still 6.
    read = whole(std::sscanf(s, "%4d-%2d-%2d%*1[ T]%2d:%2d:%2d%n", &year, &month, &day, &hour,
                             &minute, &second, &used),
                 6);
  }
  if (!read) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  // The patterns limit only the number of characters, and %2d also takes a sign, so ranges are
  // checked here. ok() turns down days such as 02/30/2021. Years below 1 are valid to chrono and
  // need their own test.
  if (!date.ok() || year < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59) {
    return std::nullopt;
  }
  return std::chrono::local_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
         std::chrono::seconds(second);
}

// Rebuilds the local calendar fields as a zone-less time: tm_year counts from 1900 and tm_mon from
// 0, so 121 and 5 mean June 2021. Since it follows the local clock, a later call can return an
// earlier time when the clocks go back or the zone changes.
PrefsManager::DateTime PrefsManager::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::chrono::year_month_day date{
      std::chrono::year(local.tm_year + 1900),
      std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
      std::chrono::day(static_cast<unsigned>(local.tm_mday))};
  // tm_sec can be 60 in a leap second. Holding it at 59 keeps the result in the same minute, where
  // 23:59:60 would otherwise become the next day's midnight.
  return std::chrono::local_days(date) + std::chrono::hours(local.tm_hour) +
         std::chrono::minutes(local.tm_min) + std::chrono::seconds(std::min(local.tm_sec, 59));
}

}  // namespace GameSystem

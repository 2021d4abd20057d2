#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/skaters/TricksConfig.h"
#include "game/skaters/UpgradeConfig.h"

namespace engine {
class Store;
}

namespace GameSystem {

// Typed access to the player's stored progress and settings, so that no other code spells a
// key. Nothing is cached: every read goes to the engine's store and every write straight to it.
//
// A stored value of the wrong type (a damaged or hand-edited save) reads as the default with an
// error line naming the key; a later write keeps the old value aside under "<key>.unreadable"
// before replacing it (the store itself does), so nothing the player had is lost to a misread.
class PrefsManager {
 public:
  // Wall-clock time without a zone, as the save writes it.
  using DateTime = std::chrono::local_seconds;

  static constexpr std::string_view kListSeparator = "{-}";

  // The running engine's store; fails with a message when there is no engine.
  static engine::Store& Store();

  static std::string PlayerName();
  static void SetPlayerName(std::string_view name);
  static int LevelsCompleted();
  static void SetLevelsCompleted(int levels);
  static int TrackLevelIndex();
  static void SetTrackLevelIndex(int index);
  static int RinkLevelIndex();
  static void SetRinkLevelIndex(int index);
  static int WalletBalance();
  static void SetWalletBalance(int balance);
  static int SelectedCharacterIndex();
  static void SetSelectedCharacterIndex(int index);
  static int SelectedSkinIndex();
  static void SetSelectedSkinIndex(int index);
  static int CareerEarnings();
  static void SetCareerEarnings(int earnings);
  // Written clamped to [0, 1] (a value that is not a number as 0); read back as stored.
  static float SkinUnlockProgress();
  static void SetSkinUnlockProgress(float progress);
  // Stored inverted: 0 means true, which is also what a fresh install reads.
  static bool IsNextUnlockSkin();
  static void SetIsNextUnlockSkin(bool skin);
  static bool NewSkin();
  static void SetNewSkin(bool value);
  static bool ShowCoinAd();
  static void SetShowCoinAd(bool value);
  static bool ShowSkinAd();
  static void SetShowSkinAd(bool value);
  static bool ShowGemAd();
  static void SetShowGemAd(bool value);
  // The flag the player chose, by its asset's name; empty before the first choice.
  static std::string Flag();
  static void SetFlag(std::string_view assetName);
  // The review was asked for once; it is not asked again.
  static bool ReviewShown();
  static void SetReviewShown();
  // The player opened the privacy choices from the settings.
  static void SetDirectToDataControl();
  // As it was first stored ("2027-01-03"), else `fallback`.
  static std::string FirstSessionDate(std::string_view fallback);
  static bool NoAdsPurchased();
  // The first-run tutorial is over: any value but 0 counts.
  static bool DoneOB();
  static void SetDoneOB();
  static bool DonePartnerOB();
  static void SetDonePartnerOB(bool value);
  // The current local time when nothing (or nothing readable, with an error line) is stored.
  static DateTime LastSave();
  static void SetLastSave(DateTime time);

  class Settings {
   public:
    // False until the player's first launch has stored a choice.
    static bool VibrationChosen();
    static bool Vibration();
    static void SetVibration(bool on);
    // On unless the player turned them off.
    static bool Sound();
    static void SetSound(bool on);
    static bool Music();
    static void SetMusic(bool on);
    // Off unless the player turned it on.
    static bool ReducedMotion();
    static void SetReducedMotion(bool on);
  };

  static int GetUpgradeLevel(UpgradeConfig::UpgradeType type);
  static void SetUpgradeLevel(UpgradeConfig::UpgradeType type, int amt);
  static std::vector<std::string> GetAvailableAnims(TricksConfig::AnimType type);
  // Names that are empty or contain the separator cannot be stored as list items; they are
  // left out with an error line rather than splitting into other names.
  static void SetAvailableAnims(TricksConfig::AnimType type, const std::vector<std::string>& anims);
  static bool IsOb(std::string_view name);
  static void SetOb(std::string_view name, bool state);
  static bool GetStageOB(std::string_view stageName);
  static void SetStageOB(std::string_view stageName, bool value);
  // What a skin or a trick is to the player, each under a key of its own: 0 locked, 1 available
  // (it may be bought or won), 2 unlocked.
  static std::string SkinKey(std::string_view name, int index);
  static int SkinState(std::string_view name, int index);
  static void SetSkinState(std::string_view name, int index, int state);
  static std::string TrickKey(std::string_view animatorTrigger);
  static int TrickState(std::string_view animatorTrigger);
  static void SetTrickState(std::string_view animatorTrigger, int state);

  // "06/15/2021 14:03:07": month/day/year, 24-hour clock.
  static std::string FormatDateTime(DateTime time);
  // Reads that form (one- or two-digit month, day and hour; the time may be left out) and the
  // ISO form "2021-06-15 14:03:07"; nothing for anything else or an impossible date.
  static std::optional<DateTime> ParseDateTime(std::string_view text);
  static DateTime Now();
};

}  // namespace GameSystem

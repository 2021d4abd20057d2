/*
 * Names the store entries for the player's progress, settings and service notes as compile-time
 * text, and declares functions that build further keys from an enumerator or a name. PrefsManager
 * passes these keys to the engine's store and decides there which type and default go with them;
 * nothing here records either. A changed string is a new key: the value saved under the old one is
 * no longer found, and the player gets the default instead.
 */
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "game/skaters/TricksConfig.h"
#include "game/skaters/UpgradeConfig.h"

namespace GameSystem::Strings {

// The keys of the player's stored progress. Installed games hold values under these exact
// strings: they are a file format, not names to tidy.
class Prefs {
 public:
  // The text has "Ob" where the constant has "OB". Aligning the two would spell a different key,
  // and DoneOB would then fall back to 0 and report false for players who had finished.
  static constexpr std::string_view OBDone = "ObDone";
  static constexpr std::string_view OBStep = "ObStep";
  static constexpr std::string_view TrackLevelIndex = "TrackLevelIndex";
  static constexpr std::string_view RinkLevelIndex = "RinkLevelIndex";
  // PrefsManager reads and writes this one as LevelsCompleted, so a search for the accessor's name
  // does not lead here.
  static constexpr std::string_view LevelsCleared = "LevelsCleared";
  static constexpr std::string_view SkinUnlockProgress = "SkinUnlockProgress";
  static constexpr std::string_view WalletBalance = "WalletBalance";
  static constexpr std::string_view SelectedSkinIndex = "SelectedSkinIndex";
  static constexpr std::string_view SelectedCharacterIndex = "SelectedCharacterIndex";
  static constexpr std::string_view ShowCoinAd = "ShowCoinAd";
  static constexpr std::string_view ShowSkinAd = "ShowSkinAd";
  static constexpr std::string_view NewSkin = "NewSkin";
  static constexpr std::string_view ShowGemAd = "ShowGemAd";
  static constexpr std::string_view OBPartnerMove = "ObPartnerMove";
  static constexpr std::string_view PlayerName = "PlayerName";
  // Holds 0 when the next unlock is a skin and 1 when it is not, the reverse of the other
  // yes-or-no entries.
  static constexpr std::string_view NextUnlock = "NextUnlock";
  static constexpr std::string_view CareerEarnings = "CareerEarnings";
  // The mere presence of this key carries meaning, because VibrationChosen tests for it. Writing a
  // default early would count as the player's choice.
  static constexpr std::string_view SettingVibration = "SettingVibration";
  static constexpr std::string_view LastSave = "LastSave";
  // Backs PrefsManager's DonePartnerOB, although OBPartnerMove above looks like the closer match.
  static constexpr std::string_view JumpOB = "JumpOB";
  static constexpr std::string_view OBStage = "OBStage_";
  // The player's comfort switches; not among the keys below, which the saves have always had.
  static constexpr std::string_view SettingSound = "SettingSound";
  // Absent reads as on, the same as for sound; reduced motion below reads as off when absent.
  static constexpr std::string_view SettingMusic = "SettingMusic";
  static constexpr std::string_view SettingReducedMotion = "SettingReducedMotion";
  // Kept by the screens and the services beside the progress.
  static constexpr std::string_view Flag = "Flag";
  static constexpr std::string_view ReviewShown = "ReviewShown";
  static constexpr std::string_view DirectToDataControl = "DirectToDataControl";
  static constexpr std::string_view FirstSessionDate = "FirstSessionDate";
  static constexpr std::string_view NoAdsPurchased = "NoAdsPurchased";

  // The constants above, in declaration order.
  static constexpr std::array<std::string_view, 21> All{OBDone,
                                                        OBStep,
                                                        TrackLevelIndex,
                                                        RinkLevelIndex,
                                                        LevelsCleared,
                                                        SkinUnlockProgress,
                                                        WalletBalance,
                                                        SelectedSkinIndex,
                                                        SelectedCharacterIndex,
                                                        ShowCoinAd,
                                                        ShowSkinAd,
                                                        NewSkin,
                                                        ShowGemAd,
                                                        OBPartnerMove,
                                                        PlayerName,
                                                        NextUnlock,
                                                        CareerEarnings,
                                                        SettingVibration,
                                                        LastSave,
                                                        JumpOB,
                                                        OBStage};

  // "AccuracyLevel": the member's declared name, then "Level".
  static std::string UpgradeTypeKey(UpgradeConfig::UpgradeType type);
  // "SpinTricks": the member's declared name, then "Tricks".
  static std::string AvailableAnims(TricksConfig::AnimType type);
  // IsOb and SetOb both take their key from here, so a change to the result loses the flags
  // already saved.
  static std::string ObKey(std::string_view name);
  static std::string StageObKey(std::string_view name);
};

}  // namespace GameSystem::Strings

/*
 * Pins down how the static PrefsManager facade keeps progress in the store: under which keys, in
 * which raw types and with which text formats. One table writes through the facade and reads the
 * raw store, and another writes raw values and reads them through the facade, so a matching
 * mistake in both directions cannot cancel itself out. Raw values travel as a variant whose active
 * type selects the store call. The remaining tests cover an empty store, values of the wrong type,
 * unreadable dates and names that cannot go into a list. The facade works on the store of the
 * engine that the fixture owns.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/core/Core.h"
#include "game/core/Prefs.h"
#include "game/core/PrefsManager.h"

namespace {

using GameSystem::PrefsManager;
using GameSystem::Strings::Prefs;
using AnimType = TricksConfig::AnimType;
using UpgradeType = UpgradeConfig::UpgradeType;
using Raw = std::variant<int, float, std::string>;

// Turns a raw value into text so that values of different types can be compared and printed in a
// failure. Type differences remain visible: the integer 12 becomes 12, the float 12 becomes
// 12.000000, and a text gets quotes.
std::string Shown(const Raw& raw) {
  return std::visit(
      [](const auto& v) {
        // The choice has to be made at compile time, because std::to_string does not accept a
        // std::string and a plain if would not compile.
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
          return "\"" + v + "\"";
        } else {
          return std::to_string(v);
        }
      },
      raw);
}

// Only the type held by like matters here, not its value: it selects the getter. The defaults are
// values that no table row expects, so a key that was never written cannot pass for a stored 0.
Raw ReadRaw(const engine::Store& store, const std::string& key, const Raw& like) {
  if (std::holds_alternative<int>(like)) return store.GetInt(key, -12345);
  if (std::holds_alternative<float>(like)) return store.GetFloat(key, -12345.0f);
  return store.GetString(key, "<absent>");
}

void WriteRaw(engine::Store& store, const std::string& key, const Raw& raw) {
  // get_if returns null for the types that the variant does not hold, so exactly one of the three
  // writes happens.
  if (const int* i = std::get_if<int>(&raw)) store.SetInt(key, *i);
  if (const float* f = std::get_if<float>(&raw)) store.SetFloat(key, *f);
  if (const std::string* s = std::get_if<std::string>(&raw)) store.SetString(key, *s);
}

class PrefsManagerTest : public ::testing::Test {
 protected:
  // Tests use this to look behind the facade. Each test has its own engine, so nothing stored by
  // one test reaches the next.
  engine::Store& Store() { return engine.GetStore(); }
  engine::Engine engine;
};

TEST_F(PrefsManagerTest, KeyConstantsInDeclarationOrder) {
  // Stored progress is found by these exact texts, so a changed key would make existing saves read
  // as defaults. The last entry is a prefix: a stage name is appended to it, as in "OBStage_Rink
  // 02".
  const std::vector<std::string_view> expected = {"ObDone",
                                                  "ObStep",
                                                  "TrackLevelIndex",
                                                  "RinkLevelIndex",
                                                  "LevelsCleared",
                                                  "SkinUnlockProgress",
                                                  "WalletBalance",
                                                  "SelectedSkinIndex",
                                                  "SelectedCharacterIndex",
                                                  "ShowCoinAd",
                                                  "ShowSkinAd",
                                                  "NewSkin",
                                                  "ShowGemAd",
                                                  "ObPartnerMove",
                                                  "PlayerName",
                                                  "NextUnlock",
                                                  "CareerEarnings",
                                                  "SettingVibration",
                                                  "LastSave",
                                                  "JumpOB",
                                                  "OBStage_"};
  EXPECT_EQ(std::vector<std::string_view>(Prefs::All.begin(), Prefs::All.end()), expected);
  // Upgrade keys are the name of the type followed by "Level", and None gets a key by the same
  // rule.
  EXPECT_EQ(Prefs::UpgradeTypeKey(UpgradeType::GemValue), "GemValueLevel");
  EXPECT_EQ(Prefs::UpgradeTypeKey(UpgradeType::None), "NoneLevel");
  EXPECT_EQ(Prefs::AvailableAnims(AnimType::Down), "DownTricks");
  EXPECT_EQ(Prefs::ObKey("Jump"), "OBUI_Jump");
  EXPECT_EQ(Prefs::StageObKey("Rink 02"), "OBStage_Rink 02");
}

// One facade write, and the key and raw value it leaves in the store.
struct Written {
  // Printed by SCOPED_TRACE when a row fails. Several rows share a key, so the key alone would not
  // identify the row.
  const char* label;
  std::function<void()> write;
  std::string key;
  // Gives both the expected value and the type to read it as. The literal in the row decides the
  // type: 12 is an integer, 0.34f a float and "Ana" a text.
  Raw raw;
};

TEST_F(PrefsManagerTest, EveryWriteThroughTheFacadeLandsUnderItsKeyInItsEncoding) {
  // A local_days value carries no time zone, so the expected text is the same on every machine.
  const PrefsManager::DateTime saved = std::chrono::local_days(std::chrono::year(2021) / 6 / 15) +
                                       std::chrono::hours(14) + std::chrono::minutes(3) +
                                       std::chrono::seconds(7);
  // Some rows store something other than what they were given. Unlock progress is limited to 0 to
  // 1, so 1.2 becomes 1 and -0.5 becomes 0. NaN becomes 0 as well and needs its own row, since it
  // compares false with both limits and would pass through a plain clamp. NextUnlock is inverted:
  // true is stored as 0 and false as 1.
  const std::vector<Written> table = {
      {"PlayerName", [] { PrefsManager::SetPlayerName("Ana"); }, "PlayerName", "Ana"},
      {"LevelsCompleted", [] { PrefsManager::SetLevelsCompleted(12); }, "LevelsCleared", 12},
      {"TrackLevelIndex", [] { PrefsManager::SetTrackLevelIndex(5); }, "TrackLevelIndex", 5},
      {"RinkLevelIndex", [] { PrefsManager::SetRinkLevelIndex(-2); }, "RinkLevelIndex", -2},
      {"WalletBalance", [] { PrefsManager::SetWalletBalance(140); }, "WalletBalance", 140},
      {"SelectedCharacterIndex", [] { PrefsManager::SetSelectedCharacterIndex(2); },
       "SelectedCharacterIndex", 2},
      {"SelectedSkinIndex", [] { PrefsManager::SetSelectedSkinIndex(1); }, "SelectedSkinIndex", 1},
      {"CareerEarnings", [] { PrefsManager::SetCareerEarnings(900); }, "CareerEarnings", 900},
      {"SkinUnlockProgress", [] { PrefsManager::SetSkinUnlockProgress(0.34f); },
       "SkinUnlockProgress", 0.34f},
      {"SkinUnlockProgressAbove", [] { PrefsManager::SetSkinUnlockProgress(1.2f); },
       "SkinUnlockProgress", 1.0f},
      {"SkinUnlockProgressBelow", [] { PrefsManager::SetSkinUnlockProgress(-0.5f); },
       "SkinUnlockProgress", 0.0f},
      {"SkinUnlockProgressNaN", [] { PrefsManager::SetSkinUnlockProgress(std::nanf("")); },
       "SkinUnlockProgress", 0.0f},
      {"NextUnlockSkin", [] { PrefsManager::SetIsNextUnlockSkin(true); }, "NextUnlock", 0},
      {"NextUnlockNotSkin", [] { PrefsManager::SetIsNextUnlockSkin(false); }, "NextUnlock", 1},
      {"NewSkin", [] { PrefsManager::SetNewSkin(true); }, "NewSkin", 1},
      {"ShowCoinAd", [] { PrefsManager::SetShowCoinAd(true); }, "ShowCoinAd", 1},
      {"ShowSkinAd", [] { PrefsManager::SetShowSkinAd(false); }, "ShowSkinAd", 0},
      {"ShowGemAd", [] { PrefsManager::SetShowGemAd(true); }, "ShowGemAd", 1},
      {"DonePartnerOB", [] { PrefsManager::SetDonePartnerOB(true); }, "JumpOB", 1},
      {"Vibration", [] { PrefsManager::Settings::SetVibration(true); }, "SettingVibration", 1},
      {"LastSave", [saved] { PrefsManager::SetLastSave(saved); }, "LastSave",
       "06/15/2021 14:03:07"},
      {"UpgradeAccuracy", [] { PrefsManager::SetUpgradeLevel(UpgradeType::Accuracy, 4); },
       "AccuracyLevel", 4},
      {"UpgradeGemValue", [] { PrefsManager::SetUpgradeLevel(UpgradeType::GemValue, 2); },
       "GemValueLevel", 2},
      {"UpgradeOffline", [] { PrefsManager::SetUpgradeLevel(UpgradeType::OfflineEarnings, 7); },
       "OfflineEarningsLevel", 7},
      {"SpinTricks",
       [] {
         // Names are joined with {-} between them, so two names give one separator and the single
         // name in the next row gives none.
         PrefsManager::SetAvailableAnims(AnimType::Spin, {"CamelSpin", "SitSpin"});
       },
       "SpinTricks", "CamelSpin{-}SitSpin"},
      {"JumpTricksOne", [] { PrefsManager::SetAvailableAnims(AnimType::Jump, {"Axel"}); },
       "JumpTricks", "Axel"},
      {"DownTricksEmpty", [] { PrefsManager::SetAvailableAnims(AnimType::Down, {}); }, "DownTricks",
       ""},
      {"Ob", [] { PrefsManager::SetOb("Spin", true); }, "OBUI_Spin", 1},
      {"StageOb", [] { PrefsManager::SetStageOB("Rink 02", true); }, "OBStage_Rink 02", 1},
      {"CompleteOb", [] { GameSystem::Core::CompleteOb(); }, "ObDone", 1},
  };
  for (const Written& row : table) {
    SCOPED_TRACE(row.label);
    // Rows share keys, so each one starts from an empty store. Otherwise the NaN row, which
    // expects 0, would pass on the 0 left by the row before it even if its own write did nothing.
    Store().DeleteAll();
    row.write();
    // Reads the store directly, not through the facade, so an encoding that the facade merely
    // undoes on reading would still show up.
    EXPECT_EQ(Shown(ReadRaw(Store(), row.key, row.raw)), Shown(row.raw));
  }
}

// One raw value in the store, and what the facade reads from it.
struct Stored {
  const char* label;
  std::string key;
  Raw raw;
  // Returns text whatever the type of the property, so that numbers, flags, dates and lists fit in
  // one table.
  std::function<std::string()> read;
  std::string expected;
};

// The brackets show where each name begins and ends. An empty name between A and B would appear as
// [A][][B], which joining without brackets would hide.
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names)
    text += "[" + name + "]";
  return text;
}

TEST_F(PrefsManagerTest, EveryRawValueReadsBackThroughTheFacade) {
  // Captured by copy in the rows below, so the stored functions do not refer to this local.
  const auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
  // The two kinds of flag treat odd numbers differently. NewSkin is true for exactly 1, so a
  // stored 2 reads as false. NextUnlock is true for exactly 0, so both 1 and 5 read as false. In a
  // trick list, empty pieces are skipped: {-}A{-}{-}B{-} splits into five pieces, of which only A
  // and B remain. Dates may lack leading zeros when read, but are formatted with them.
  const std::vector<Stored> table = {
      {"PlayerName", "PlayerName", "Ana", [] { return PrefsManager::PlayerName(); }, "Ana"},
      {"LevelsCompleted", "LevelsCleared", 12,
       [] { return std::to_string(PrefsManager::LevelsCompleted()); }, "12"},
      {"WalletBalance", "WalletBalance", 140,
       [] { return std::to_string(PrefsManager::WalletBalance()); }, "140"},
      {"CareerEarnings", "CareerEarnings", 900,
       [] { return std::to_string(PrefsManager::CareerEarnings()); }, "900"},
      {"TrackLevelIndex", "TrackLevelIndex", 5,
       [] { return std::to_string(PrefsManager::TrackLevelIndex()); }, "5"},
      {"RinkLevelIndex", "RinkLevelIndex", 3,
       [] { return std::to_string(PrefsManager::RinkLevelIndex()); }, "3"},
      {"SelectedCharacterIndex", "SelectedCharacterIndex", 2,
       [] { return std::to_string(PrefsManager::SelectedCharacterIndex()); }, "2"},
      {"SelectedSkinIndex", "SelectedSkinIndex", 1,
       [] { return std::to_string(PrefsManager::SelectedSkinIndex()); }, "1"},
      // Reads give back what is stored, unclamped.
      {"SkinUnlockProgressAsStored", "SkinUnlockProgress", 1.5f,
       [] { return std::to_string(PrefsManager::SkinUnlockProgress()); }, std::to_string(1.5f)},
      {"NextUnlockZero", "NextUnlock", 0, [flag] { return flag(PrefsManager::IsNextUnlockSkin()); },
       "true"},
      {"NextUnlockOne", "NextUnlock", 1, [flag] { return flag(PrefsManager::IsNextUnlockSkin()); },
       "false"},
      {"NextUnlockOther", "NextUnlock", 5,
       [flag] { return flag(PrefsManager::IsNextUnlockSkin()); }, "false"},
      {"FlagOne", "NewSkin", 1, [flag] { return flag(PrefsManager::NewSkin()); }, "true"},
      {"FlagTwo", "NewSkin", 2, [flag] { return flag(PrefsManager::NewSkin()); }, "false"},
      {"ShowCoinAd", "ShowCoinAd", 1, [flag] { return flag(PrefsManager::ShowCoinAd()); }, "true"},
      {"ShowSkinAd", "ShowSkinAd", 1, [flag] { return flag(PrefsManager::ShowSkinAd()); }, "true"},
      {"ShowGemAd", "ShowGemAd", 1, [flag] { return flag(PrefsManager::ShowGemAd()); }, "true"},
      {"DonePartnerOB", "JumpOB", 1, [flag] { return flag(PrefsManager::DonePartnerOB()); },
       "true"},
      {"Vibration", "SettingVibration", 1,
       [flag] { return flag(PrefsManager::Settings::Vibration()); }, "true"},
      {"Upgrade", "GemValueLevel", 6,
       [] { return std::to_string(PrefsManager::GetUpgradeLevel(UpgradeType::GemValue)); }, "6"},
      {"TrickList", "SpinTricks", "A{-}B{-}C",
       [] { return Joined(PrefsManager::GetAvailableAnims(AnimType::Spin)); }, "[A][B][C]"},
      {"TrickListEmptyPieces", "JumpTricks", "{-}A{-}{-}B{-}",
       [] { return Joined(PrefsManager::GetAvailableAnims(AnimType::Jump)); }, "[A][B]"},
      {"TrickListEmpty", "DownTricks", "",
       [] { return Joined(PrefsManager::GetAvailableAnims(AnimType::Down)); }, ""},
      {"Ob", "OBUI_Spin", 1, [flag] { return flag(PrefsManager::IsOb("Spin")); }, "true"},
      {"StageOb", "OBStage_Rink 02", 1,
       [flag] { return flag(PrefsManager::GetStageOB("Rink 02")); }, "true"},
      {"LastSave", "LastSave", "06/15/2021 14:03:07",
       [] { return PrefsManager::FormatDateTime(PrefsManager::LastSave()); },
       "06/15/2021 14:03:07"},
      {"LastSaveShortFields", "LastSave", "6/5/2021 4:03:07",
       [] { return PrefsManager::FormatDateTime(PrefsManager::LastSave()); },
       "06/05/2021 04:03:07"},
  };
  for (const Stored& row : table) {
    SCOPED_TRACE(row.label);
    Store().DeleteAll();
    // Bypasses the facade, so the row also covers values that the facade itself would not write,
    // such as a progress of 1.5.
    WriteRaw(Store(), row.key, row.raw);
    EXPECT_EQ(row.read(), row.expected);
  }
}

TEST_F(PrefsManagerTest, AFreshInstallReadsTheDefaultsAndCreatesNothing) {
  EXPECT_EQ(PrefsManager::LevelsCompleted(), 0);
  EXPECT_EQ(PrefsManager::TrackLevelIndex(), 0);
  EXPECT_EQ(PrefsManager::RinkLevelIndex(), 0);
  EXPECT_EQ(PrefsManager::WalletBalance(), 0);
  EXPECT_EQ(PrefsManager::SkinUnlockProgress(), 0.0f);
  // An absent key reads as 0, and for this inverted flag 0 means true.
  EXPECT_TRUE(PrefsManager::IsNextUnlockSkin());
  EXPECT_FALSE(PrefsManager::NewSkin());
  EXPECT_FALSE(PrefsManager::Settings::Vibration());
  for (UpgradeType type :
       {UpgradeType::Accuracy, UpgradeType::GemValue, UpgradeType::OfflineEarnings}) {
    // Upgrades are the exception among the numbers: their level starts at 1, not 0.
    EXPECT_EQ(PrefsManager::GetUpgradeLevel(type), 1);
  }
  for (AnimType type : {AnimType::Spin, AnimType::Jump, AnimType::Down})
    EXPECT_TRUE(PrefsManager::GetAvailableAnims(type).empty());
  EXPECT_EQ(PrefsManager::PlayerName(), "");
  // Without a stored date, LastSave returns the current time. Taking the time first gives a lower
  // bound, and the two seconds leave room for a slow machine.
  const auto before = PrefsManager::Now();
  const auto lastSave = PrefsManager::LastSave();
  EXPECT_LE(before, lastSave);
  EXPECT_LE(lastSave - before, std::chrono::seconds(2));
  // Runs after all the reads above, because its point is that reading a default does not store it.
  for (std::string_view key : Prefs::All)
    EXPECT_FALSE(Store().HasKey(key)) << key;
}

TEST_F(PrefsManagerTest, AValueOfTheWrongTypeReadsAsTheDefaultAndSurvivesTheNextWrite) {
  engine::LogCapture log;
  Store().SetString("WalletBalance", "lots");
  EXPECT_EQ(PrefsManager::WalletBalance(), 0);
  // The getter still returns a usable 0, and the log is the only sign that the stored value was of
  // the wrong type.
  ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error)[0],
            "stored progress: \"WalletBalance\" holds a text where an integer belongs; reading the "
            "default instead");
  // The write is what moves the old value: "lots" goes to "WalletBalance.unreadable" and 25 takes
  // its place. Reading alone has not touched it.
  PrefsManager::SetWalletBalance(25);
  EXPECT_EQ(Store().GetInt("WalletBalance"), 25);
  EXPECT_EQ(Store().GetString("WalletBalance.unreadable"), "lots");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "stored progress: the unreadable value of \"WalletBalance\" is kept "
                           "under \"WalletBalance.unreadable\""));

  // A stored 0 is a value, not a stand-in: no complaint.
  log.Clear();
  Store().SetInt("LevelsCleared", 0);
  EXPECT_EQ(PrefsManager::LevelsCompleted(), 0);
  Store().SetFloat("SkinUnlockProgress", 0.0f);
  EXPECT_EQ(PrefsManager::SkinUnlockProgress(), 0.0f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(PrefsManagerTest, AnUnreadableLastSaveReadsAsNowAndIsLeftAlone) {
  engine::LogCapture log;
  // Each text fails for a different reason: no date at all, month 13, a day that February does not
  // have although 30 is a valid day number, hour 24, and extra text after a complete date.
  for (const char* text : {"yesterday", "13/01/2021 10:00:00", "02/30/2021 10:00:00",
                           "06/15/2021 24:00:00", "06/15/2021 14:03:07 junk"}) {
    SCOPED_TRACE(text);
    // The log is shared by all rounds, so without this the count of one error would hold only for
    // the first text.
    log.Clear();
    Store().SetString("LastSave", text);
    const auto before = PrefsManager::Now();
    // The fallback is the time of the call, which cannot be earlier than the time taken just
    // before it.
    EXPECT_GE(PrefsManager::LastSave(), before);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    // The text stays under its key, so a failed read destroys nothing.
    EXPECT_EQ(Store().GetString("LastSave"), text);
  }
  // The parser also takes the year-first form with dashes, which has to give the same moment as
  // the form used for storing.
  EXPECT_EQ(PrefsManager::ParseDateTime("2021-06-15 14:03:07"),
            PrefsManager::ParseDateTime("06/15/2021 14:03:07"));
}

TEST_F(PrefsManagerTest, NamesThatCannotBeListItemsAreLeftOutOfTheList) {
  engine::LogCapture log;
  // "Bad{-}Name" contains the separator and would come back as two names, Bad and Name. An empty
  // name would vanish on reading. Each of them is logged as one error, and the other names keep
  // their order.
  PrefsManager::SetAvailableAnims(AnimType::Spin, {"Camel", "Bad{-}Name", "", "Sit"});
  EXPECT_EQ(Store().GetString("SpinTricks"), "Camel{-}Sit");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

}  // namespace

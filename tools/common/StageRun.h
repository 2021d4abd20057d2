#pragma once

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/store/Store.h"

namespace tools {

// Makes `dir` a data directory whose next level is stage `index` of the track or rink list, as a
// player meets it who has cleared the first-run lessons (the first track stays the onboarding
// stage a new player meets). Ads are short, so that a bot's run is mostly play.
inline void PrepareStageRun(const std::filesystem::path& dir, bool rink, int index) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "remote_config.json")
      << R"({"rewarded_seconds": 1, "interstitial_seconds": 1, "ad_load_seconds": 0.2})";
  if (!rink && index == 0) return;
  const std::unique_ptr<engine::Store> store = engine::Store::Open(dir);
  // The level selection gives the third level to a track and the second to a rink.
  store->SetInt("LevelsCleared", rink ? 2 : 3);
  store->SetInt(rink ? "RinkLevelIndex" : "TrackLevelIndex", index);
  for (const char* lesson : {"ObDone", "OBUI_Spin", "OBUI_Jump", "OBUI_Crouch", "OBUI_PartnerThrow",
                             "OBUI_RankingsRevealed", "OBUI_SettingsRevealed", "OBUI_SkinsRevealed",
                             "OBUI_TricksRevealed"})
    store->SetInt(lesson, 1);
}

}  // namespace tools

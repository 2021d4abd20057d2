/*
 * Checks where haptic requests are sent and how strongly each kind rumbles. Haptics::Play goes to
 * one shared back end; ScopedRecordingHaptics replaces it for its lifetime and then puts the
 * former one back, so scopes have to nest. The strength tests read the RumbleFor table without
 * opening a device.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/haptics/Haptics.h"
#include "engine/haptics/SdlHaptics.h"

namespace engine {
namespace {

TEST(HapticsTest, RequestsGoToTheInstalledBackEndAndNothingMeansSilence) {
  ScopedRecordingHaptics outer;
  {
    ScopedRecordingHaptics inner;
    Haptics::Play(HapticKind::HeavyImpact);
    EXPECT_EQ(inner.Played(), std::vector<HapticKind>{HapticKind::HeavyImpact});
  }
  Haptics::Play(HapticKind::Selection);
  EXPECT_EQ(outer.Played(), std::vector<HapticKind>{HapticKind::Selection}) << "put back";

  // SetBackend hands the former back end to the caller. Passing null installs a SilentHaptics, so
  // Backend() still has an object to refer to.
  std::unique_ptr<HapticsBackend> mine = Haptics::SetBackend(nullptr);
  EXPECT_NE(dynamic_cast<SilentHaptics*>(&Haptics::Backend()), nullptr);
  Haptics::Play(HapticKind::Failure);
  // Gives the recorder back before the count is read; it still holds one entry because Failure
  // went to the silent back end.
  Haptics::SetBackend(std::move(mine));
  EXPECT_EQ(outer.Played().size(), 1u);
}

TEST(HapticsTest, AHeadlessEngineLeavesTheBackEndAlone) {
  // The headless system is created and destroyed before Play, so neither its constructor nor its
  // destructor may replace the recorder.
  ScopedRecordingHaptics recording;
  { HapticsSystem headless(true); }
  Haptics::Play(HapticKind::Warning);
  EXPECT_EQ(recording.Played(), std::vector<HapticKind>{HapticKind::Warning});
}

TEST(HapticsTest, HeavierImpactsRumbleHarderAndEveryKindIsFelt) {
  // Must stay ordered from softest to hardest, since the loop compares each entry with the one
  // before it.
  const HapticKind impacts[] = {HapticKind::Selection, HapticKind::LightImpact,
                                HapticKind::MediumImpact, HapticKind::HeavyImpact};
  for (size_t i = 1; i < std::size(impacts); ++i) {
    const auto softer = SdlHaptics::RumbleFor(impacts[i - 1]);
    const auto harder = SdlHaptics::RumbleFor(impacts[i]);
    EXPECT_GT(harder.low + harder.high, softer.low + softer.high) << HapticKindName(impacts[i]);
  }
  for (HapticKind kind : {HapticKind::Success, HapticKind::Warning, HapticKind::Failure}) {
    EXPECT_GT(SdlHaptics::RumbleFor(kind).milliseconds, 0u) << HapticKindName(kind);
  }
}

}  // namespace
}  // namespace engine

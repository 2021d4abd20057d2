/*
 * Checks which haptic each vibration call plays and that the global switch silences it. A scoped
 * recorder takes the place of real haptics and lists what was played, while the switch is static
 * and therefore shared by all tests.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/haptics/Haptics.h"
#include "game/skaters/Vibrations.h"

namespace {

using engine::HapticKind;

class VibrationsTest : public ::testing::Test {
 protected:
  // The switch outlives the fixture, so it is turned back on here, even after a failed test, for
  // whichever test runs next.
  ~VibrationsTest() override { Vibrations::canVibrate = true; }
  engine::ScopedRecordingHaptics haptics;
};

TEST_F(VibrationsTest, EachOperationPlaysItsKindOnlyWhileVibrationIsOn) {
  const std::vector<std::pair<void (*)(), HapticKind>> operations = {
      {&Vibrations::LightVibration, HapticKind::LightImpact},
      {&Vibrations::MediumVibration, HapticKind::MediumImpact},
      {&Vibrations::HeavyVibration, HapticKind::HeavyImpact},
      {&Vibrations::SoftVibration, HapticKind::Selection},
      {&Vibrations::FailureVibration, HapticKind::Failure},
      {&Vibrations::SelectionVibration, HapticKind::Selection},
      {&Vibrations::SuccessVibration, HapticKind::Success},
      {&Vibrations::WarningVibration, HapticKind::Warning},
  };
  for (const auto& [operation, kind] : operations) {
    SCOPED_TRACE(engine::HapticKindName(kind).data());
    haptics.Clear();
    Vibrations::canVibrate = true;
    operation();
    EXPECT_EQ(haptics.Played(), std::vector<HapticKind>{kind});
    // The list is not cleared between the two calls, so a size of one means the second call added
    // nothing.
    Vibrations::canVibrate = false;
    operation();
    EXPECT_EQ(haptics.Played().size(), 1u) << "switched off, silent";
  }
}

TEST_F(VibrationsTest, TheSwitchConfirmsWithTheOldSettingStillInForce) {
  struct Case {
    bool before;
    bool set;
    std::vector<HapticKind> played;
  };
  // The confirmation obeys the setting from before the call: going from on to off still plays a
  // warning, while going from off to on stays silent.
  for (const Case& c : {Case{false, true, {}}, Case{true, false, {HapticKind::Warning}},
                        Case{true, true, {HapticKind::Success}}, Case{false, false, {}}}) {
    SCOPED_TRACE(testing::Message() << c.before << " -> " << c.set);
    haptics.Clear();
    Vibrations::canVibrate = c.before;
    Vibrations::SetHapticsActive(c.set);
    EXPECT_EQ(haptics.Played(), c.played);
    EXPECT_EQ(Vibrations::canVibrate, c.set);
  }
}

}  // namespace

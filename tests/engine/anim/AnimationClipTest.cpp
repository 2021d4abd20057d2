/*
 * Builds clips in code and checks how keys are sampled, how a clip's length is worked out and how
 * bad input is refused. Keys go in through the Add calls, end up in one track per bone path, and
 * are read back through SampleRotation and SampleVector.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/support/AnimFixture.h"

namespace engine {
namespace {

// Holds only for a rotation about the Y axis, where y is the sine and w the cosine of half the
// angle. For 90 degrees both are 0.707, atan2 gives 45 degrees, and doubling restores 90.
float YawOf(const glm::quat& q) {
  return glm::degrees(2.0f * std::atan2(q.y, q.w));
}

struct SampleCase {
  float time;
  float yaw;
  float height;
};

TEST(AnimationClipTest, SamplesBetweenKeysAndHoldsOutsideThem) {
  AnimationClip clip("Lean");
  // Added out of order on purpose: keys are kept sorted by time.
  clip.AddRotationKey("Hips", 2.0f, YawRotation(90.0f));
  clip.AddRotationKey("Hips", 0.5f, YawRotation(10.0f));
  clip.AddRotationKey("Hips", 1.0f, YawRotation(30.0f));
  clip.AddPositionKey("Hips", 1.0f, {0.0f, 2.0f, 0.0f});
  clip.AddPositionKey("Hips", 0.0f, {0.0f, 1.0f, 0.0f});
  const BoneTrack& track = *clip.FindTrack("Hips");
  // At 0.75 s the yaw is halfway from 10 to 30 and the height three quarters of the way from 1 to
  // 2, giving 20 and 1.75. Rotation and position keys have separate times, so at 0 s the yaw is
  // held while the height sits on a key.
  const SampleCase cases[] = {
      {0.0f, 10.0f, 1.0f}, {0.5f, 10.0f, 1.5f}, {0.75f, 20.0f, 1.75f},
      {1.5f, 60.0f, 2.0f}, {2.0f, 90.0f, 2.0f}, {5.0f, 90.0f, 2.0f},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_NEAR(YawOf(SampleRotation(track.rotations, c.time)), c.yaw, 1e-3f);
    EXPECT_NEAR(SampleVector(track.positions, c.time).y, c.height, 1e-5f);
  }
  EXPECT_FLOAT_EQ(clip.Length(), 2.0f);
}

TEST(AnimationClipTest, RotationsTakeTheShortWayRound) {
  AnimationClip clip("Spin");
  clip.AddRotationKey("", 0.0f, YawRotation(170.0f));
  clip.AddRotationKey("", 1.0f, YawRotation(-170.0f));
  const glm::quat half = SampleRotation(clip.Tracks()[0].rotations, 0.5f);
  // A quaternion and its negative are the same rotation, hence the absolute value. The short way
  // covers 20 degrees through 180; the long way would pass through 0 and give a dot product of 0.
  EXPECT_NEAR(std::abs(glm::dot(half, YawRotation(180.0f))), 1.0f, 1e-5f);
}

TEST(AnimationClipTest, LengthComesFromKeysEventsOrAnExplicitValue) {
  AnimationClip clip("Pose");
  EXPECT_FLOAT_EQ(clip.Length(), AnimationClip::kMinimumLength);
  clip.AddRotationKey("Hips", 0.0f, YawRotation(5.0f));
  EXPECT_FLOAT_EQ(clip.Length(), AnimationClip::kMinimumLength) << "a one-key pose";
  clip.AddEvent(0.75f, "Step");
  EXPECT_FLOAT_EQ(clip.Length(), 0.75f);
  clip.SetLength(2.0f);
  EXPECT_FLOAT_EQ(clip.Length(), 2.0f);
  // Zero removes the explicit length, so the last event at 0.75 s counts again.
  clip.SetLength(0.0f);
  EXPECT_FLOAT_EQ(clip.Length(), 0.75f);
}

TEST(AnimationClipTest, RefusesBadTimesAndNamelessEventsWithoutChange) {
  AnimationClip clip("Lean");
  clip.AddRotationKey("Hips", 0.5f, YawRotation(10.0f));
  const uint64_t revision = clip.Revision();
  EXPECT_THROW(clip.AddRotationKey("Hips", -0.1f, YawRotation(0.0f)), std::invalid_argument);
  EXPECT_THROW(clip.AddPositionKey("Hips", NAN, glm::vec3(0.0f)), std::invalid_argument);
  EXPECT_THROW(clip.AddEvent(INFINITY, "Step"), std::invalid_argument);
  EXPECT_THROW(clip.AddEvent(0.2f, ""), std::invalid_argument);
  // An unchanged revision shows that the refused calls did not count as edits.
  EXPECT_EQ(clip.Revision(), revision);
  EXPECT_EQ(clip.FindTrack("Hips")->rotations.size(), 1u);
  EXPECT_TRUE(clip.FindTrack("Hips")->positions.empty());

  // Replacing the tracks wholesale is all or nothing.
  BoneTrack bad{"Spine", {{0.0f, YawRotation(1.0f)}, {-1.0f, YawRotation(2.0f)}}, {}, {}};
  EXPECT_FALSE(clip.SetTracks({bad}));
  EXPECT_EQ(clip.Tracks().size(), 1u);
  EXPECT_EQ(clip.FindTrack("Spine"), nullptr);
}

}  // namespace
}  // namespace engine

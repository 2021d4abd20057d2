// A start zone is a thin box across the skater's way; on a slow phone one frame carries the
// skater further than the box is deep. The swept clearance must see the zone crossed between
// two frames, and must not see one that the step only passed near.
#include "game/activities/StartZone.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace {

// The stages' zone: 2.6 wide, 2 tall, 0.6 deep along the way (+Z), standing on the ice.
const glm::vec3 kZoneSize{2.6f, 2.0f, 0.6f};
const glm::mat4 kZoneWorld = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.0f, 0.0f));

// The skater's body standing at `at` on the ice: caps 0.35 and 1.58 up, radius 0.35.
startzone::Capsule SkaterAt(const glm::vec3& at) {
  return {at + glm::vec3(0.0f, 0.35f, 0.0f), at + glm::vec3(0.0f, 1.58f, 0.0f), 0.35f};
}

struct Step {
  const char* what;
  glm::vec3 from;
  glm::vec3 to;
  bool entered;
};

class SweptZone : public ::testing::TestWithParam<Step> {};

TEST_P(SweptZone, SeesTheZoneOnlyWhenTheStepCrossesIt) {
  const Step& step = GetParam();
  const float clearance = startzone::SweptClearance(SkaterAt(step.from), SkaterAt(step.to),
                                                    kZoneWorld, glm::vec3(0.0f), kZoneSize);
  if (step.entered) {
    EXPECT_LE(clearance, 0.0f);
  } else {
    EXPECT_GT(clearance, 0.0f);
  }
  // Where the skater stands at either end never sees more than the sweep does.
  for (const glm::vec3& end : {step.from, step.to})
    EXPECT_GE(startzone::Clearance(SkaterAt(end), kZoneWorld, glm::vec3(0.0f), kZoneSize),
              clearance - 1e-4f);
}

// The zone spans z in [-0.3, 0.3]; with the radius a body touches it from z -0.65 to 0.65.
INSTANTIATE_TEST_SUITE_P(
    Steps, SweptZone,
    ::testing::Values(
        // 20 units a second at 15 frames a second: both ends stand clear of the zone.
        Step{"a 15 fps step over the zone", {0.0f, 0.0f, -0.67f}, {0.0f, 0.0f, 0.67f}, true},
        // The longest frame the clock allows, a third of a second at 20 units a second.
        Step{"a third of a second over it", {0.0f, 0.0f, -3.3f}, {0.0f, 0.0f, 3.4f}, true},
        Step{"standing inside", {0.0f, 0.0f, 0.1f}, {0.0f, 0.0f, 0.1f}, true},
        Step{"a step that stops short", {0.0f, 0.0f, -3.0f}, {0.0f, 0.0f, -0.7f}, false},
        Step{"a step that starts past it", {0.0f, 0.0f, 0.7f}, {0.0f, 0.0f, 3.0f}, false},
        // Off the zone's side by more than the radius: passing it by is not entering it.
        Step{"a step beside it", {1.7f, 0.0f, -3.0f}, {1.7f, 0.0f, 3.0f}, false},
        // A throw carries the skater over the zone's top, 2 units up, with room to spare.
        Step{"a throw over it", {0.0f, 2.5f, -3.0f}, {0.0f, 2.5f, 3.0f}, false},
        // Across the way, corner to corner: still through the box.
        Step{"a step across its corner", {-2.0f, 0.0f, -1.2f}, {2.0f, 0.0f, 1.2f}, true}),
    [](const ::testing::TestParamInfo<Step>& info) {
      std::string name;
      for (const char* c = info.param.what; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

}  // namespace

/*
 * Checks the maths of transforms: Euler angles, parenting, conversion between spaces, look
 * rotations and change versions. The fixture makes objects in an engine's active scene and hands
 * back their transforms, and no frame is ever run, so each setter must take effect by the next
 * read. Expected vectors follow one convention: forward is +z, up is +y, and a yaw of 90 degrees
 * turns forward to +x.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"

namespace engine {
namespace {

// Compares by component, so a failure names the axis that is off. Failures are reported at these
// lines, which is why the table tests add a SCOPED_TRACE.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TransformTest : public ::testing::Test {
 protected:
  Engine engine;
  Scene& scene = *engine.ActiveScene();
  Transform* Make(const char* name, Transform* parent = nullptr) {
    return scene.CreateGameObject(name, parent ? parent->gameObject() : nullptr)->transform();
  }
};

// A zero up means that the row does not check it.
struct EulerCase {
  glm::vec3 euler;
  glm::vec3 forward;
  glm::vec3 up;
};

TEST_F(TransformTest, EulerAnglesTurnAxesTheGameWayAndRoundTrip) {
  // Yaw turns forward towards +x, pitch tips it down, roll turns up towards -x.
  const EulerCase cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},    {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
      {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}}, {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},  {{30, 45, 10}, {0.6124f, -0.5f, 0.6124f}, {}},
  };
  Transform* t = Make("T");
  // The round trip compares quaternions by the absolute value of their dot product, because q and
  // -q are the same rotation and either may come back.
  for (const EulerCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    // For {30, 45, 10} forward is (sin 45 · cos 30, -sin 30, cos 45 · cos 30) = (0.6124, -0.5,
    // 0.6124). The roll turns about forward itself, so it does not show there.
    t->SetEulerAngles(c.euler);
    ExpectNear(t->Forward(), c.forward);
    if (glm::length(c.up) > 0) ExpectNear(t->Up(), c.up);
    // The angles read back describe the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(EulerToQuat(t->eulerAngles()), t->rotation())), 1.0f, 1e-5f);
  }
  // Angles read back are wrapped into one turn: -10 becomes 350 and 370 becomes 10.
  t->SetEulerAngles({-10, 370, 0});
  ExpectNear(t->eulerAngles(), {350, 10, 0}, 1e-2f);
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalOneOnRequest) {
  Transform* parent = Make("Parent");
  parent->SetPosition({10, 0, 0});
  parent->SetEulerAngles({0, 90, 0});
  parent->SetLocalScale({2, 2, 2});
  Transform* child = Make("Child");
  child->SetPosition({10, 0, 4});

  // By default the world pose is kept and the local values are worked out anew. The parent's scale
  // of 2 is cancelled too, so lossyScale stays 1.
  child->SetParent(parent);
  ExpectNear(child->position(), {10, 0, 4});
  ExpectNear(child->localPosition(), {-2, 0, 0});  // 4 units along parent's -right, halved
  ExpectNear(child->lossyScale(), {1, 1, 1});
  ExpectNear(child->Forward(), {0, 0, 1});

  // With false the local values are kept instead: the local (-2, 0, 0) becomes the world position,
  // and reparenting the same way leads back to (10, 0, 4).
  child->SetParent(nullptr, false);
  ExpectNear(child->position(), {-2, 0, 0});
  child->SetParent(parent, false);
  ExpectNear(child->position(), {10, 0, 4});
}

TEST_F(TransformTest, PointsDirectionsAndMoves) {
  Transform* t = Make("T");
  t->SetPosition({1, 2, 3});
  t->SetEulerAngles({0, 90, 0});
  t->SetLocalScale({2, 2, 2});
  // Scale comes first, then rotation, then position: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0),
  // then (3, 2, 3).
  ExpectNear(t->TransformPoint({0, 0, 1}), {3, 2, 3});
  ExpectNear(t->InverseTransformPoint({3, 2, 3}), {0, 0, 1});
  // A direction is only rotated, while a vector on the next line is scaled as well; neither takes
  // the position.
  ExpectNear(t->TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectNear(t->TransformVector({0, 0, 1}), {2, 0, 0});

  t->Translate({0, 0, 1});  // along its own forward, unscaled
  ExpectNear(t->position(), {2, 2, 3});
  t->Translate({0, 0, 1}, Space::World);
  ExpectNear(t->position(), {2, 2, 4});

  // Adds to the yaw of 90 already there, which makes 180 and turns forward to -z.
  t->Rotate({0, 90, 0});
  ExpectNear(t->Forward(), {0, 0, -1});
  t->SetEulerAngles({0, 0, 0});
  t->Rotate({90, 0, 0}, Space::World);
  ExpectNear(t->Forward(), {0, -1, 0});

  t->SetPosition({0, 0, 0});
  t->LookAt(glm::vec3(0, 0, -5));
  ExpectNear(t->Forward(), {0, 0, -1});
  ExpectNear(t->Up(), {0, 1, 0});
  t->LookAt(glm::vec3(0, 5, 0));  // straight up: still a valid rotation
  ExpectNear(t->Forward(), {0, 1, 0});
}

TEST(LookRotationTest, TurnsForwardOntoTheDirectionWithUpLeaningAsAsked) {
  struct Case {
    glm::vec3 forward;
    glm::vec3 up;
    glm::vec3 expectedUp;
  };
  const Case table[] = {
      {{3, 0, 0}, {0, 1, 0}, {0, 1, 0}},
      {{0, -2, 2}, {0, 1, 0}, {0, 0.70710678f, 0.70710678f}},
      {{0, 0, 1}, {1, 0, 0}, {1, 0, 0}},
      {{0, 4, 0}, {0, 1, 0}, {0, 0, 1}},  // along up: some perpendicular up, never NaN
  };
  // Directions need not have unit length. For (0, -2, 2) the asked up is tilted until it is square
  // to forward, which gives (0, 0.7071, 0.7071).
  for (const Case& row : table) {
    const glm::quat rotation = LookRotation(row.forward, row.up);
    ExpectNear(rotation * glm::vec3(0, 0, 1), glm::normalize(row.forward));
    ExpectNear(rotation * glm::vec3(0, 1, 0), row.expectedUp);
  }
  // A zero direction has nothing to look along and gives the identity; glm's constructor takes w
  // first.
  const glm::quat none = LookRotation(glm::vec3(0.0f));
  EXPECT_EQ(none, glm::quat(1, 0, 0, 0));
}

TEST_F(TransformTest, VersionMovesWhenTheTransformOrAnAncestorChanges) {
  Transform* parent = Make("Parent");
  Transform* child = Make("Child", parent);
  // Reading the version must not move it, so a caller can keep the number and compare it later to
  // see whether anything changed.
  const uint64_t seen = child->Version();
  EXPECT_EQ(child->Version(), seen);
  parent->SetPosition({0, 1, 0});
  // The child itself was not touched; its version grows because its parent moved. The amount is
  // left open.
  EXPECT_GT(child->Version(), seen);
  ExpectNear(child->position(), {0, 1, 0});
  EXPECT_EQ(parent->Find("Child"), child);
  EXPECT_EQ(parent->Find("Nobody"), nullptr);
}

}  // namespace
}  // namespace engine

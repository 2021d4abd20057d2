/*
 * Checks the transform hierarchy: angle conventions, reparenting, conversions between local and
 * world space, and the cached world pose. Most tests build objects in a fresh scene through the
 * fixture and compare against poses worked out by hand. The last one makes random edits and
 * compares the cache with a pose recomputed from the local values up the parent chain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {
namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TransformTest : public ::testing::Test {
 protected:
  // Must be declared before scene, which is initialised from it.
  Engine engine;
  Scene& scene = *engine.ActiveScene();
  // Without a parent the object becomes a root of the scene.
  Transform* Make(const char* name, Transform* parent = nullptr) {
    return scene.CreateGameObject(name, parent ? parent->gameObject() : nullptr)->transform();
  }
};

struct EulerCase {
  glm::vec3 euler;
  glm::vec3 forward;
  glm::vec3 up;
};

// Angles are in degrees. In the combined row forward is (sin 45 * cos 30, -sin 30, cos 45 * cos
// 30), and roll leaves it unchanged. Rotations are compared by the absolute dot product because a
// quaternion and its negation mean the same turn.
TEST_F(TransformTest, EulerAnglesTurnAxesTheGameWayAndRoundTrip) {
  // Yaw turns forward towards +x, pitch tips it down, roll turns up towards -x.
  const EulerCase cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},    {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
      {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}}, {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},  {{30, 45, 10}, {0.6124f, -0.5f, 0.6124f}, {}},
  };
  Transform* t = Make("T");
  for (const EulerCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    t->SetEulerAngles(c.euler);
    ExpectNear(t->Forward(), c.forward);
    // A zero up vector marks a row whose up direction is not checked.
    if (glm::length(c.up) > 0) ExpectNear(t->Up(), c.up);
    // The angles read back describe the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(EulerToQuat(t->eulerAngles()), t->rotation())), 1.0f, 1e-5f);
  }
  // Angles read back are wrapped: -10 becomes 350 and 370 becomes 10. The tolerance is looser
  // because they pass through a quaternion.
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

  child->SetParent(parent);
  ExpectNear(child->position(), {10, 0, 4});
  ExpectNear(child->localPosition(), {-2, 0, 0});  // 4 units along parent's -right, halved
  // The world scale survives the attachment too, so under a parent scaled by 2 the child's local
  // scale has to become 0.5.
  ExpectNear(child->lossyScale(), {1, 1, 1});
  ExpectNear(child->Forward(), {0, 0, 1});

  // Passing false keeps the local pose, so the local (-2, 0, 0) now becomes the world position.
  // Attaching again the same way restores the world position.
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
  // Scale, then rotation, then position: (0, 0, 1) grows to (0, 0, 2), turns to (2, 0, 0) and
  // lands at (3, 2, 3). Directions take the rotation alone, and vectors take rotation and scale.
  ExpectNear(t->TransformPoint({0, 0, 1}), {3, 2, 3});
  ExpectNear(t->InverseTransformPoint({3, 2, 3}), {0, 0, 1});
  ExpectNear(t->TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectNear(t->TransformVector({0, 0, 1}), {2, 0, 0});

  t->Translate({0, 0, 1});  // along its own forward, unscaled
  ExpectNear(t->position(), {2, 2, 3});
  t->Translate({0, 0, 1}, Space::World);
  ExpectNear(t->position(), {2, 2, 4});

  // Added to the existing yaw of 90 degrees, so it now faces backwards.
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
  // Inputs need not have unit length. In the second row up is not perpendicular to forward, so it
  // is tilted: removing its part along forward leaves (0, 0.5, 0.5), which normalises to the
  // expected value.
  const Case table[] = {
      {{3, 0, 0}, {0, 1, 0}, {0, 1, 0}},
      {{0, -2, 2}, {0, 1, 0}, {0, 0.70710678f, 0.70710678f}},
      {{0, 0, 1}, {1, 0, 0}, {1, 0, 0}},
      {{0, 4, 0}, {0, 1, 0}, {0, 0, 1}},  // along up: some perpendicular up, never NaN
  };
  for (const Case& row : table) {
    const glm::quat rotation = LookRotation(row.forward, row.up);
    ExpectNear(rotation * glm::vec3(0, 0, 1), glm::normalize(row.forward));
    ExpectNear(rotation * glm::vec3(0, 1, 0), row.expectedUp);
  }
  // A zero direction gives the identity rotation, written here with w first.
  const glm::quat none = LookRotation(glm::vec3(0.0f));
  EXPECT_EQ(none, glm::quat(1, 0, 0, 0));
}

TEST_F(TransformTest, VersionMovesWhenTheTransformOrAnAncestorChanges) {
  Transform* parent = Make("Parent");
  Transform* child = Make("Child", parent);
  // Reading the version must not advance it, otherwise anything that compares versions would see
  // changes that never happened.
  const uint64_t seen = child->Version();
  EXPECT_EQ(child->Version(), seen);
  parent->SetPosition({0, 1, 0});
  EXPECT_GT(child->Version(), seen);
  ExpectNear(child->position(), {0, 1, 0});
  EXPECT_EQ(parent->Find("Child"), child);
  EXPECT_EQ(parent->Find("Nobody"), nullptr);
}

// The world pose walked up the parent chain afresh, with the products the transform uses, so the
// cached values must equal it bit for bit, not just nearly.
struct WalkedPose {
  // Scale is a component-wise product up the chain, not something extracted from the matrix.
  // Version is the highest local version along the chain, so a change to any ancestor can raise
  // it.
  glm::mat4 matrix;
  glm::quat rotation;
  glm::vec3 scale;
  uint64_t version;
};

// Recurses to the root and multiplies parent by child on the way back. Regrouping the products
// could change the rounding and break the exact comparison.
WalkedPose Walk(const Transform& t) {
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) *
                          glm::mat4_cast(t.localRotation()) *
                          glm::scale(glm::mat4(1.0f), t.localScale());
  if (t.parent() == nullptr) return {local, t.localRotation(), t.localScale(), t.LocalVersion()};
  const WalkedPose up = Walk(*t.parent());
  return {up.matrix * local, up.rotation * t.localRotation(), up.scale * t.localScale(),
          std::max(up.version, t.LocalVersion())};
}

TEST_F(TransformTest, CachedWorldPoseMatchesAFreshWalkThroughEditsAndReparenting) {
  // A fixed seed makes a failing run repeatable with the same standard library.
  std::mt19937 random(20270103);
  auto uniform = [&](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  auto pick = [&](size_t count) {
    return std::uniform_int_distribution<size_t>(0, count - 1)(random);
  };
  std::vector<Transform*> all;
  for (int i = 0; i < 40; ++i) {
    // The empty check must come first, because pick(0) would wrap count - 1 round to a huge bound.
    Transform* parent = all.empty() || pick(4) == 0 ? nullptr : all[pick(all.size())];
    all.push_back(Make("Node", parent));
  }
  for (int step = 0; step < 2000; ++step) {
    SCOPED_TRACE(::testing::Message() << "step " << step);
    Transform* t = all[pick(all.size())];
    switch (pick(7)) {
      case 0:
        t->SetLocalPosition({uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)});
        break;
      case 1:
        t->SetEulerAngles({uniform(0, 360), uniform(0, 360), uniform(0, 360)});
        break;
      case 2:
        // Scales stay clear of zero so that a parent's matrix can be inverted when a world
        // position is set.
        t->SetLocalScale({uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2)});
        break;
      case 3:
        t->SetPosition({uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)});
        break;
      case 4:
        // The chosen parent may be the transform itself or one of its descendants. SetParent must
        // not form a cycle from that, or Walk would never finish.
        t->SetParent(pick(5) == 0 ? nullptr : all[pick(all.size())], pick(2) == 0);
        break;
      case 5:
        // The index may exceed the number of siblings, and reordering must leave every pose
        // unchanged.
        t->SetSiblingIndex(pick(3));
        break;
      default:
        break;  // Reads only: a clean cache must stay right too.
    }
    // Reading in a random order fills the caches in different orders from one step to the next.
    for (int look = 0; look < 4; ++look) {
      const Transform* read = all[pick(all.size())];
      const WalkedPose walked = Walk(*read);
      ASSERT_EQ(read->LocalToWorldMatrix(), walked.matrix);
      ASSERT_EQ(read->rotation(), walked.rotation);
      ASSERT_EQ(read->lossyScale(), walked.scale);
      ASSERT_EQ(read->Version(), walked.version);
      // A root's position is its local position itself. Otherwise it is the parent's matrix
      // applied to the local position, again compared exactly.
      const glm::vec3 position =
          read->parent() == nullptr
              ? read->localPosition()
              : glm::vec3(Walk(*read->parent()).matrix * glm::vec4(read->localPosition(), 1.0f));
      ASSERT_EQ(read->position(), position);
    }
  }
}

}  // namespace
}  // namespace engine

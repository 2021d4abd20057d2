/*
 * Checks that colliders take the shape their fields and transforms describe, and that bodies rest
 * on them or pass through as they should. The shape cases build a target, place a small probe at
 * one point that must touch it and one that must miss, and count contacts after a frame. The
 * static tests drop bodies, run enough frames for them to settle, and compare their heights. Both
 * depend on the fixture for the world, the objects and the frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/support/PhysicsFixture.h"

namespace engine::testing {
namespace {

struct ShapeCase {
  const char* name;
  std::function<void(GameObject& target)> build;
  glm::vec3 inside;   // world points a small probe touches the shape at
  glm::vec3 outside;  // and misses it at
};

class ColliderShapeTest : public PhysicsFixture, public ::testing::WithParamInterface<ShapeCase> {};

// A probe of radius 0.05 on a kinematic body touches the target trigger or not.
TEST_P(ColliderShapeTest, FollowsItsSizeCentreAndScale) {
  GameObject* target = Make("Target", {0.0f, 0.0f, 0.0f});
  GetParam().build(*target);
  // Takes the first collider of any kind on the target itself, so each build function has to put
  // one there, not just on a child.
  target->GetComponent<Collider>()->isTrigger = true;

  GameObject* probe = Make("Probe", GetParam().inside);
  probe->AddComponent<SphereCollider>()->radius = 0.05f;
  // Kinematic, so gravity does not pull the probe away from the point under test.
  probe->AddComponent<Rigidbody>()->isKinematic = true;
  Frames(1);
  EXPECT_EQ(world->ContactCount(), 1u) << "at the inside point";

  probe->SetActive(false);  // no sweep between the two points
  probe->transform()->SetPosition(GetParam().outside);
  // Switching the probe off and on around the move makes it start afresh at the second point, with
  // the old contact gone.
  probe->SetActive(true);
  Frames(1);
  EXPECT_EQ(world->ContactCount(), 0u) << "at the outside point";
}

// The probe adds 0.05 of reach, so an outside point must lie farther than that from the surface.
// The default capsule shows it: 0.9 touches and 1.1 misses, which puts its end at 1 with the round
// caps counted in the height.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ColliderShapeTest,
    ::testing::Values(ShapeCase{"BoxSize",
                                [](GameObject& t) {
                                  // The size is the full extent, so this box ends at x = 2 and y =
                                  // 0.5. Read as half extents it would reach y = 1 and touch the
                                  // outside point at 0.7.
                                  t.AddComponent<BoxCollider>()->size = {4.0f, 1.0f, 1.0f};
                                },
                                {1.9f, 0.0f, 0.0f},
                                {0.0f, 0.7f, 0.0f}},
                      ShapeCase{"BoxScaledAndRotated",
                                [](GameObject& t) {
                                  t.AddComponent<BoxCollider>();
                                  // The box becomes 3 long on x, and the yaw below turns that side
                                  // onto z. It reaches 1.5 along z and 0.5 along x, so 1.4 is
                                  // inside on z and outside on x.
                                  t.transform()->SetLocalScale({3.0f, 1.0f, 1.0f});
                                  t.transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
                                },
                                {0.0f, 0.0f, 1.4f},
                                {1.4f, 0.0f, 0.0f}},
                      ShapeCase{"BoxCentreScaledByParent",
                                [](GameObject& t) {
                                  // The parent's scale doubles the child's offset, the centre and
                                  // the size. The box is centred at (2, 2, 0) and spans y from 1
                                  // to 3, so 2.9 touches while the probe at 0.9 ends at 0.95.
                                  t.transform()->SetLocalScale(glm::vec3(2.0f));
                                  GameObject* child = t.scene()->CreateGameObject("Child", &t);
                                  child->transform()->SetLocalPosition({1.0f, 0.0f, 0.0f});
                                  auto* box = child->AddComponent<BoxCollider>();
                                  box->center = {0.0f, 1.0f, 0.0f};
                                  // The test sets isTrigger on the target's own collider, so the
                                  // child's box has to be made a trigger here.
                                  box->isTrigger = true;
                                  // Gives the test a collider to find on the target. With no size,
                                  // it stays at the origin, away from both probe points.
                                  t.AddComponent<BoxCollider>()->size = glm::vec3(0.0f);
                                },
                                {2.0f, 2.9f, 0.0f},
                                {2.0f, 0.9f, 0.0f}},
                      ShapeCase{"SphereTakesTheLargestScale",
                                [](GameObject& t) {
                                  t.AddComponent<SphereCollider>();
                                  // A sphere cannot be stretched, so the largest scale counts in
                                  // every direction: the radius becomes 1.5, which is tested along
                                  // x, where the scale is 1.
                                  t.transform()->SetLocalScale({1.0f, 3.0f, 1.0f});
                                },
                                {1.4f, 0.0f, 0.0f},
                                {1.7f, 0.0f, 0.0f}},
                      ShapeCase{"CapsuleHeightCountsTheCaps",
                                [](GameObject& t) { t.AddComponent<CapsuleCollider>(); },
                                {0.0f, 0.9f, 0.0f},
                                {0.0f, 1.1f, 0.0f}},
                      ShapeCase{"CapsuleAlongX",
                                [](GameObject& t) {
                                  auto* capsule = t.AddComponent<CapsuleCollider>();
                                  // Lying along x it reaches 0.9 there but just 0.25 on y, where
                                  // the probe at 0.4 ends at 0.35. An upright capsule would fail
                                  // both points.
                                  capsule->direction = CapsuleCollider::kAxisX;
                                  capsule->radius = 0.25f;
                                },
                                {0.9f, 0.0f, 0.0f},
                                {0.0f, 0.4f, 0.0f}},
                      ShapeCase{"ShortCapsuleIsASphere",
                                [](GameObject& t) {
                                  auto* capsule = t.AddComponent<CapsuleCollider>();
                                  // Too short to hold its two caps, so the radius decides the
                                  // reach: 0.5 along z is touched although half the height is 0.1.
                                  capsule->height = 0.2f;
                                  capsule->direction = CapsuleCollider::kAxisZ;
                                },
                                {0.0f, 0.0f, 0.5f},
                                {0.0f, 0.0f, 0.65f}}),
    [](const auto& info) { return std::string(info.param.name); });

class StaticColliderTest : public PhysicsFixture {};

TEST_F(StaticColliderTest, BodiesRestOnStaticCollidersThatFollowTheirTransforms) {
  GameObject* floor = MakeFloor();
  GameObject* crate = Make("Crate", {0.0f, 2.0f, 0.0f});
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<Rigidbody>();
  // 100 frames are 2 s, while the fall takes about 0.55 s; the rest is for settling. The unit box
  // then has its centre half a unit above the floor's top at 0.
  Frames(100);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);

  // Thicker floor: its top rises to 0.5 through the scale alone.
  floor->transform()->SetLocalScale({1.0f, 2.0f, 1.0f});
  // Lifts the crate clear of the floor, whose new top at 0.5 would otherwise be inside it.
  crate->transform()->SetPosition({0.0f, 2.0f, 0.0f});
  Frames(100);
  EXPECT_NEAR(crate->transform()->position().y, 1.0f, 0.02f);

  // Moved away by its transform: the crate falls.
  floor->transform()->SetPosition({0.0f, -3.0f, 0.0f});
  // The floor's half thickness is now 1, so its top is at -3 + 1 = -2 and the crate comes to rest
  // at -1.5.
  Frames(60);
  EXPECT_NEAR(crate->transform()->position().y, -1.5f, 0.02f);
}

TEST_F(StaticColliderTest, ChildCollidersShapeTheirParentsBody) {
  MakeFloor();
  // A dumbbell: two spheres on children, none on the body's own object.
  GameObject* bar = Make("Bar", {0.0f, 3.0f, 0.0f});
  bar->AddComponent<Rigidbody>();
  for (const float x : {-1.0f, 1.0f}) {
    // The position is in world space although a parent is given: the ends start level with the bar
    // at y = 3.
    GameObject* end = Make("End", {x, 3.0f, 0.0f}, bar);
    end->AddComponent<SphereCollider>()->radius = 0.3f;
  }
  Frames(150);
  // The bar rests at the radius of its ends, so both spheres carry it. The checks on the children
  // show that they moved with the body and that it did not tip.
  EXPECT_NEAR(bar->transform()->position().y, 0.3f, 0.02f);
  EXPECT_NEAR(bar->Child(0)->transform()->position().x, -1.0f, 0.02f);
  EXPECT_NEAR(bar->Child(1)->transform()->position().y, 0.3f, 0.02f);
}

TEST_F(StaticColliderTest, IgnoredLayersPassThrough) {
  MakeFloor()->SetLayer(10);
  GameObject* ghost = Make("Ghost", {0.0f, 1.0f, 0.0f});
  ghost->SetLayer(11);
  ghost->AddComponent<SphereCollider>();
  ghost->AddComponent<Rigidbody>();
  // Set before the first frame, so the pair is ignored from the first step.
  world->IgnoreLayerCollision(10, 11);
  Frames(50);
  // Resting on the floor would leave the ghost above 0; one second of free fall from 1 takes it to
  // about -4.
  EXPECT_LT(ghost->transform()->position().y, -1.0f);
}

}  // namespace
}  // namespace engine::testing

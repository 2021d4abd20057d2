#pragma once

// Bullet types stay inside engine/physics: only its .cpp files include this.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <vector>

#include "engine/physics/ColliderShape.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace engine::detail {

inline btVector3 ToBullet(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion ToBullet(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

inline constexpr uint64_t kNeverSynced = std::numeric_limits<uint64_t>::max();

// What a Bullet object's user pointer leads back to.
struct PhysicsRecord {
  enum class Kind { Collider, Body };
  explicit PhysicsRecord(Kind kind) : kind(kind) {}
  Kind kind;
};

struct BodyRecord;

// How a collider's own Bullet object takes part: as static scenery the bodies collide with, or
// only as something trigger queries find (triggers, and solids whose body carries their shape).
enum class ColliderRole { None, Static, Query };

struct ColliderRecord : PhysicsRecord {
  explicit ColliderRecord(Collider& collider)
      : PhysicsRecord(Kind::Collider), collider(&collider) {}

  Collider* collider;
  btCollisionObject object;
  std::unique_ptr<btConvexShape> shape;
  ColliderShape built;  // what shape was made from, offset included
  bool hasShape = false;
  bool trigger = false;  // as last synced
  ColliderRole role = ColliderRole::None;

  uint64_t version = kNeverSynced;  // transform version last read
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 lossyScale{1.0f};

  BodyRecord* body = nullptr;
  btTransform local = btTransform::getIdentity();  // shape pose in the body's frame

  btTransform sweepFrom = btTransform::getIdentity();
  bool sweepFresh = true;  // no previous pose to sweep from
};

struct BodyRecord : PhysicsRecord {
  explicit BodyRecord(Rigidbody& rigidbody);

  Rigidbody* rigidbody;
  btEmptyShape empty;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  bool compoundDirty = true;
  bool inWorld = false;

  // As last applied, to notice designer changes.
  bool kinematic = false;
  float mass = 0.0f;
  float drag = -1.0f;
  float angularDrag = -1.0f;
  float dampingStep = 0.0f;
  glm::vec3 gravity{0.0f};
  bool gravitySet = false;
  uint64_t version = kNeverSynced;
};

}  // namespace engine::detail

/*
 * Mirrors the scene's colliders and bodies into Bullet by polling: each added component gets a
 * record, and Step compares record and component to find what changed. A collider on a body is
 * represented by a query object that pairs with nothing and serves the trigger tests; if solid, it
 * is also a child of the body's compound, which does the colliding. SyncColliders marks compounds
 * dirty and SyncBodies rebuilds them, so their order is fixed. After the simulation WriteBack
 * poses the query objects, FindContacts tests and sweeps them, and Deliver calls the handlers.
 * Between steps, additions only create records and set dirty flags.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerContacts.h"

namespace engine {
namespace detail {

// The body starts with a mass of 1, the empty shape and no motion state; SyncBodies gives it its
// real mass, shape and pose when it first joins the world. Without a motion state, poses are
// copied by SyncBodies and WriteBack rather than through Bullet callbacks.
BodyRecord::BodyRecord(Rigidbody& owner) : PhysicsRecord(Kind::Body), rigidbody(&owner) {
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &empty);
  body = std::make_unique<btRigidBody>(info);
  // The cast fixes which pointer passes through Bullet's void pointer, because RecordOf casts it
  // back to exactly this base type.
  body->setUserPointer(static_cast<PhysicsRecord*>(this));
}

}  // namespace detail

namespace {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::ColliderRole;
using detail::PhysicsRecord;
using detail::ToBullet;
using detail::ToGlm;

// Broadphase groups. Query objects pair with nothing: trigger queries find them on purpose.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
// The first bit above Bullet's built-in filter groups, which end at 1 << 5.
constexpr int kQueryGroup = 1 << 6;
constexpr int kDynamicMask = btBroadphaseProxy::AllFilter & ~kQueryGroup;
// Static and kinematic objects refuse each other and their own kind, so a wall and a moving
// platform never form a pair; a dynamic body has to be one of the two.
constexpr int kFixedMask = kDynamicMask & ~(kStaticGroup | kKinematicGroup);

constexpr float kMinimumMass = 1e-4f;
constexpr float kLocalTolerance = 1e-5f;

const PhysicsRecord* RecordOf(const btCollisionObject* object) {
  return object != nullptr ? static_cast<const PhysicsRecord*>(object->getUserPointer()) : nullptr;
}

const ColliderRecord* ColliderRecordOf(const btCollisionObject* object) {
  const PhysicsRecord* record = RecordOf(object);
  return record != nullptr && record->kind == PhysicsRecord::Kind::Collider
             ? static_cast<const ColliderRecord*>(record)
             : nullptr;
}

int LayerOf(const PhysicsRecord* record) {
  // An object without a record counts as being on the default layer.
  if (record == nullptr) return Layers::kDefault;
  const Component* owner =
      record->kind == PhysicsRecord::Kind::Collider
          ? static_cast<const Component*>(static_cast<const ColliderRecord*>(record)->collider)
          : static_cast<const BodyRecord*>(record)->rigidbody;
  return owner->gameObject()->Layer();
}

btTransform PoseOf(const glm::vec3& position, const glm::quat& rotation) {
  return btTransform(ToBullet(rotation), ToBullet(position));
}

std::unique_ptr<btConvexShape> MakeShape(const ColliderShape& shape) {
  switch (shape.kind) {
    case ColliderShape::Kind::Box:
      return std::make_unique<btBoxShape>(ToBullet(shape.halfExtents));
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(shape.radius);
    case ColliderShape::Kind::Capsule:
      // Bullet takes the full distance between the centres of the two end caps, so the half height
      // is doubled: radius 0.5 with halfHeight 0.5 gives a length of 1 and an overall height of 2.
      // Axis 0 is x and 2 is z; any other value falls through to y.
      if (shape.axis == 0)
        return std::make_unique<btCapsuleShapeX>(shape.radius, 2 * shape.halfHeight);
      if (shape.axis == 2)
        return std::make_unique<btCapsuleShapeZ>(shape.radius, 2 * shape.halfHeight);
      return std::make_unique<btCapsuleShape>(shape.radius, 2 * shape.halfHeight);
  }
  return nullptr;
}

bool SameDimensions(ColliderShape a, ColliderShape b) {
  // Both shapes are copies, so one offset can overwrite the other and the comparison then covers
  // everything else. A changed offset moves a shape but does not need a new one.
  a.offset = b.offset;
  return a == b;
}

bool NearlyEqual(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > kLocalTolerance * kLocalTolerance) return false;
  const btQuaternion qa = a.getRotation();
  const btQuaternion qb = b.getRotation();
  // q and -q are the same rotation, hence the inner absolute value. The dot product is the cosine
  // of half the angle between the two, so this tolerance lets about half a degree pass as equal.
  return std::abs(std::abs(qa.dot(qb)) - 1.0f) < kLocalTolerance;
}

// The comparison is exact, unlike NearlyEqual: even slow drift counts as motion and is swept,
// while the untouched pose of a collider on a sleeping body does not.
bool Moved(const btTransform& a, const btTransform& b) {
  return a.getOrigin() != b.getOrigin() || a.getBasis() != b.getBasis();
}

// Bullet's damping keeps (1 - d)^dt of the velocity; drag here keeps 1 - drag*dt of it per step,
// so the figure designers know holds at the step length the game runs.
float DampingFor(float drag, float step) {
  // Written as negated tests so that NaN also ends here and gives no damping.
  if (!(drag > 0.0f) || !(step > 0.0f)) return 0.0f;
  const float kept = std::max(0.0f, 1.0f - drag * step);
  // The power 1 / step cancels Bullet's power of dt. With drag 1 and step 0.02, 0.98 is kept per
  // step; 0.98^50 is about 0.364, so the damping is about 0.636 and Bullet keeps 0.98 again. Drag
  // 100 would keep -1, which is raised to 0 and gives damping 1, a full stop within the step.
  return std::clamp(1.0f - std::pow(kept, 1.0f / step), 0.0f, 1.0f);
}

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

struct PhysicsWorld::Impl {
  // Layer matrix and body kinds for the pairs Bullet's broadphase would make.
  struct PairFilter : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
      // Each side must accept the other's group. Query objects have mask 0, so they fail here with
      // any partner before layers are looked at.
      if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0) return false;
      if ((b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) return false;
      return !impl->Ignores(LayerOf(RecordOf(static_cast<btCollisionObject*>(a->m_clientObject))),
                            LayerOf(RecordOf(static_cast<btCollisionObject*>(b->m_clientObject))));
    }
  };

  Impl() : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBullet(gravity));
    // Static colliders are refreshed by hand when their transforms move.
    world.setForceUpdateAllAabbs(false);
  }

  ~Impl() {
    // The records are declared after world and so are destroyed before it. Taking their objects
    // out first keeps the world's destructor from visiting freed memory, and clearing the back
    // pointers tells components that outlive the world that they belong to none.
    for (auto& body : bodies) {
      if (body->inWorld) world.removeRigidBody(body->body.get());
      body->rigidbody->world_ = nullptr;
      body->rigidbody->record_ = nullptr;
    }
    for (auto& collider : colliders) {
      if (collider->role != ColliderRole::None) world.removeCollisionObject(&collider->object);
      collider->collider->world_ = nullptr;
      collider->collider->record_ = nullptr;
    }
  }

  bool Ignores(int a, int b) const {
    // A layer outside the matrix is never ignored; the check also keeps the index and the shift
    // below in range.
    if (a < 0 || b < 0 || a >= Layers::kCount || b >= Layers::kCount) return false;
    return (ignored[static_cast<size_t>(a)] >> b) & 1u;
  }

  BodyRecord* FindBody(const Collider& collider) const;
  void SyncColliders();
  void SyncBodies(float step);
  void RebuildCompound(BodyRecord& body);
  void WriteBack();
  std::vector<detail::TriggerEvent> FindContacts();
  void Deliver(const std::vector<detail::TriggerEvent>& events);
  void NotifySide(const Ref<Collider>& self, const Ref<Collider>& other, bool enter);
  bool CanTouch(const ColliderRecord& mover, const btCollisionObject* object) const;
  void SetRole(ColliderRecord& record, ColliderRole role);
  void Detach(ColliderRecord& record);

  // The world is built from pointers to the four members before it, so they must stay declared
  // ahead of it: members are constructed in this order and destroyed in reverse.
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  PairFilter filter;

  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  // Bit b of row a is set when layers a and b ignore each other. IgnoreLayerCollision writes both
  // halves, so the order of a pair does not matter. A uint32_t row has room for 32 layers at most.
  std::array<uint32_t, Layers::kCount> ignored{};

  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  size_t triggerCount = 0;  // as last synced
  // Set when a collider or body joins or a body leaves, since that can change which body a
  // collider belongs to without any transform moving.
  bool structureDirty = false;
  // Shapes a compound may still point at until its next rebuild.
  std::vector<std::unique_ptr<btConvexShape>> retired;
  detail::TriggerContacts contacts;
  std::vector<detail::TriggerObservation> observations;
};

// Searches the collider's own object first and then its ancestors, so the nearest body wins. A
// Rigidbody without a record is not in the world and is passed over, and the search goes on
// upwards.
BodyRecord* PhysicsWorld::Impl::FindBody(const Collider& collider) const {
  for (const GameObject* object = collider.gameObject(); object != nullptr;
       object = object->Parent()) {
    for (const auto& component : object->Components()) {
      auto* body = dynamic_cast<Rigidbody*>(component.get());
      if (body != nullptr && body->record_ != nullptr) return body->record_;
    }
  }
  return nullptr;
}

void PhysicsWorld::Impl::SetRole(ColliderRecord& record, ColliderRole role) {
  // Bullet stores an object's group and mask when it is added, so a new role takes a removal and a
  // fresh add. The None role leaves the object out of the world, which is also how callers make it
  // ready for a new shape or for deletion.
  if (record.role != ColliderRole::None) world.removeCollisionObject(&record.object);
  record.role = role;
  // As Bullet does for static bodies: asleep, so that its own per-step pass over every object's
  // bounds skips them. Their bounds are refreshed here whenever they move.
  record.object.forceActivationState(ISLAND_SLEEPING);
  if (role == ColliderRole::Static) {
    world.addCollisionObject(&record.object, kStaticGroup, kFixedMask);
  } else if (role == ColliderRole::Query) {
    world.addCollisionObject(&record.object, kQueryGroup, 0);
  }
}

void PhysicsWorld::Impl::Detach(ColliderRecord& record) {
  if (record.body == nullptr) return;
  // The old body's compound may still list this collider as a child, so it has to be rebuilt. The
  // sweep history ends here too, as the next pose may come from another body or from none.
  record.body->compoundDirty = true;
  record.body = nullptr;
  record.sweepFresh = true;
}

void PhysicsWorld::Impl::SyncColliders() {
  size_t triggers = 0;
  for (auto& owned : colliders) {
    ColliderRecord& record = *owned;
    const Collider& collider = *record.collider;
    const Transform& transform = *collider.transform();
    const uint64_t version = transform.Version();
    // Reading world poses is limited to transforms whose version differs from the recorded one;
    // the cached position, rotation and scale serve the rest of the pass.
    const bool moved = version != record.version;
    if (moved) {
      record.position = transform.position();
      record.rotation = transform.rotation();
      record.lossyScale = transform.lossyScale();
      record.version = version;
    }

    bool attachmentChanged = false;
    if (moved || structureDirty) {
      BodyRecord* body = FindBody(collider);
      // Both bodies need a rebuild when a collider changes hands: Detach marks the old one, and
      // the new one is marked here.
      if (body != record.body) {
        Detach(record);
        record.body = body;
        if (body != nullptr) body->compoundDirty = true;
        attachmentChanged = true;
      }
    }

    // The shape is computed again on each pass, even for an unmoved collider, so a size or radius
    // assigned directly to a field is noticed without a setter.
    const ColliderShape shape = collider.Shape(record.lossyScale);
    const bool trigger = collider.isTrigger;
    triggers += trigger ? 1 : 0;
    const bool rebuild = !record.hasShape || !SameDimensions(shape, record.built);
    const bool offsetChanged = record.hasShape && shape.offset != record.built.offset;
    // A collider on a body is a query object even when solid, because the body's compound already
    // collides for it; adding it as static too would make the body hit its own collider. Only a
    // solid collider without a body blocks others by itself.
    const ColliderRole role =
        record.body != nullptr || trigger ? ColliderRole::Query : ColliderRole::Static;
    const bool solidOnBody = record.body != nullptr && !trigger;
    // Flipping isTrigger matters as much as a new shape here, because triggers are left out of the
    // compound.
    if (record.body != nullptr && (rebuild || trigger != record.trigger)) {
      record.body->compoundDirty = true;
    }

    if (rebuild || role != record.role) {
      const ColliderRole was = record.role;
      // The object leaves the world before its shape changes and returns with shape and pose
      // already set, so Bullet never holds bounds or pairs made for the old shape.
      SetRole(record, ColliderRole::None);
      if (rebuild) {
        // The old shape is kept alive because the body's compound can point at it until SyncBodies
        // rebuilds that compound. On the first build this is only a null pointer.
        retired.push_back(std::move(record.shape));
        record.shape = MakeShape(shape);
        record.object.setCollisionShape(record.shape.get());
        record.hasShape = true;
      }
      record.object.setUserPointer(static_cast<PhysicsRecord*>(&record));
      record.object.setWorldTransform(
          PoseOf(record.position + record.rotation * shape.offset, record.rotation));
      SetRole(record, role);
      // An object that was not in the world has no earlier pose to sweep from.
      if (was == ColliderRole::None) record.sweepFresh = true;
    } else if (record.body == nullptr && (moved || offsetChanged)) {
      // Only colliders without a body are posed here; those on a body get their pose from
      // WriteBack, as the body's pose times local.
      record.object.setWorldTransform(
          PoseOf(record.position + record.rotation * shape.offset, record.rotation));
      world.updateSingleAabb(&record.object);
    }
    record.built = shape;
    record.trigger = trigger;

    if (record.body != nullptr && (moved || offsetChanged || attachmentChanged)) {
      btTransform local;
      const Transform& bodyTransform = *record.body->rigidbody->transform();
      // On the body's own object the local pose is just the offset, which avoids rounding from
      // inverting and multiplying the same pose.
      if (&bodyTransform == &transform) {
        local = btTransform(btQuaternion::getIdentity(), ToBullet(shape.offset));
      } else {
        const btTransform bodyPose = PoseOf(bodyTransform.position(), bodyTransform.rotation());
        // Expresses the collider's world pose in the body's frame: a body at (10, 0, 0) and a
        // child at (12, 0, 0), both unrotated and with no offset, give a local position of (2, 0,
        // 0).
        local = bodyPose.inverse() *
                PoseOf(record.position + record.rotation * shape.offset, record.rotation);
      }
      // When a parent carries a child along, both world poses change but local does not, apart
      // from rounding. The tolerance keeps such motion from rebuilding the compound. A trigger's
      // local is stored without a rebuild, as the compound does not contain it.
      if (!NearlyEqual(local, record.local)) {
        record.local = local;
        if (solidOnBody) record.body->compoundDirty = true;
      }
    }
  }
  triggerCount = triggers;
  // Cleared only after the loop, because every collider has to repeat its body search while the
  // flag is set.
  structureDirty = false;
}

void PhysicsWorld::Impl::RebuildCompound(BodyRecord& record) {
  auto compound = std::make_unique<btCompoundShape>();
  for (auto& collider : colliders) {
    if (collider->body == &record && !collider->trigger && collider->shape) {
      compound->addChildShape(collider->local, collider->shape.get());
    }
  }
  if (compound->getNumChildShapes() > 0) {
    // The body is pointed at the new compound before the old one is freed by the assignment below.
    // The children are borrowed pointers to the colliders' shapes, which is why replaced shapes go
    // through retired.
    record.body->setCollisionShape(compound.get());
    record.compound = std::move(compound);
  } else {
    // A body without solid colliders still falls and moves; it just has nothing to hit with. The
    // null compound also tells SyncBodies to skip the inertia calculation.
    record.body->setCollisionShape(&record.empty);
    record.compound.reset();
  }
  record.compoundDirty = false;
}

void PhysicsWorld::Impl::SyncBodies(float step) {
  for (auto& owned : bodies) {
    BodyRecord& record = *owned;
    Rigidbody& rigidbody = *record.rigidbody;
    btRigidBody& body = *record.body;
    Transform& transform = *rigidbody.transform();

    const bool kinematic = rigidbody.isKinematic;
    float mass = rigidbody.mass;
    // The negated comparison catches NaN along with zero and negative values, and isfinite catches
    // infinity. A mass of 0 therefore simulates as 1e-4, because Bullet would take 0 to mean
    // immovable. The warning is given once and rearmed when the mass is valid again.
    if (!(mass >= kMinimumMass) || !std::isfinite(mass)) {
      if (!record.massWarned) {
        Log::Warning("a rigid body's mass must be a positive number, not " + std::to_string(mass) +
                         "; using " + std::to_string(kMinimumMass),
                     &rigidbody);
        record.massWarned = true;
      }
      mass = kMinimumMass;
    } else {
      record.massWarned = false;
    }
    const bool joining = !record.inWorld;
    const bool modeChanged = kinematic != record.kinematic || joining;
    const uint64_t version = transform.Version();
    // WriteBack records the version after its own writes, so a difference here means that
    // something other than the simulation moved the transform.
    const bool moved = version != record.version;

    // The body is taken out and added again for a new shape, mode or mass, because Bullet sorts
    // bodies into groups when they are added and keeps contact data based on the old shape.
    if (record.compoundDirty || modeChanged || mass != record.mass) {
      if (record.inWorld) world.removeRigidBody(&body);
      if (record.compoundDirty) RebuildCompound(record);
      const btTransform pose = PoseOf(transform.position(), transform.rotation());
      // For a mere change of shape or mass, Bullet's own pose stays in force, so a simulated body
      // does not jump to a rounded copy from its transform.
      if (modeChanged || moved) {
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
      }
      if (kinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body must not fall asleep, since it moves by its transform and not by forces
        // that would wake it.
        body.forceActivationState(DISABLE_DEACTIVATION);
      } else {
        btVector3 inertia(0, 0, 0);
        // Without a compound the inertia stays zero, which Bullet treats as infinite: such a body
        // does not start turning under torque.
        if (record.compound) record.compound->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // The forced form is needed because plain setActivationState refuses to leave
        // DISABLE_DEACTIVATION, the state a formerly kinematic body is in.
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
      }
      body.updateInertiaTensor();
      if (modeChanged && !joining) {
        // Either way the body starts from rest: a kinematic one stops where it is, a dynamic
        // one falls from where its transform holds it.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        // A velocity set together with the switch (a launch) is applied below, not lost.
        if (!rigidbody.velocityWritten_) rigidbody.velocity_ = glm::vec3(0.0f);
        if (!rigidbody.angularVelocityWritten_) rigidbody.angularVelocity_ = glm::vec3(0.0f);
      }
      // Without this flag addRigidBody would overwrite the body's gravity with the world's, and
      // useGravity could not switch it off.
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      world.addRigidBody(&body, kinematic ? kKinematicGroup : kDynamicGroup,
                         kinematic ? kFixedMask : kDynamicMask);
      record.inWorld = true;
      record.kinematic = kinematic;
      record.mass = mass;
      // Bullet keeps gravity as a force scaled by mass and ignores it on a body of mass 0, so it
      // is handed over again after a change of mass or mode.
      record.gravitySet = false;
    }

    // The step length is part of the check because DampingFor gives a different figure for each
    // step length.
    if (rigidbody.drag != record.drag || rigidbody.angularDrag != record.angularDrag ||
        step != record.dampingStep) {
      body.setDamping(DampingFor(rigidbody.drag, step), DampingFor(rigidbody.angularDrag, step));
      record.drag = rigidbody.drag;
      record.angularDrag = rigidbody.angularDrag;
      record.dampingStep = step;
    }
    const glm::vec3 gravityHere = rigidbody.useGravity ? gravity : glm::vec3(0.0f);
    if (!record.gravitySet || gravityHere != record.gravity) {
      body.setGravity(ToBullet(gravityHere));
      record.gravity = gravityHere;
      record.gravitySet = true;
    }

    if (moved) {
      const btTransform pose = PoseOf(transform.position(), transform.rotation());
      // For a kinematic body the interpolation pose is left at the old place, and Bullet derives
      // its velocity from the difference: 0.1 units in a step of 0.02 become 5 units per second,
      // which is how a moving platform pushes what it touches.
      body.setWorldTransform(pose);
      if (!kinematic) {
        // Code put a dynamic body somewhere: it is there now, not travelling there.
        body.setInterpolationWorldTransform(pose);
        body.activate(true);
        for (auto& collider : colliders) {
          // Without this, a body put from x = 0 to x = 100 would sweep through a trigger at 50 and
          // report a contact it never had.
          if (collider->body == &record) collider->sweepFresh = true;
        }
      }
      world.updateSingleAabb(&body);
      record.version = version;
    }

    if (!kinematic) {
      // Velocities are passed on only when code wrote them; otherwise Bullet's own values stand.
      // Waking the body matters, because a sleeping one would not be moved by its new velocity.
      if (rigidbody.velocityWritten_) {
        body.setLinearVelocity(ToBullet(rigidbody.velocity_));
        body.activate(true);
      }
      if (rigidbody.angularVelocityWritten_) {
        body.setAngularVelocity(ToBullet(rigidbody.angularVelocity_));
        body.activate(true);
      }
      if (rigidbody.pendingForce_ != glm::vec3(0.0f)) {
        body.applyCentralForce(ToBullet(rigidbody.pendingForce_));
        body.activate(true);
      }
    }
    // Cleared for kinematic bodies as well, so forces and velocities given to one are dropped
    // instead of bursting out when it turns dynamic later. Bullet clears applied forces after its
    // step, so a pending force acts for one step.
    rigidbody.velocityWritten_ = rigidbody.angularVelocityWritten_ = false;
    rigidbody.pendingForce_ = glm::vec3(0.0f);
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& owned : bodies) {
    BodyRecord& record = *owned;
    Rigidbody& rigidbody = *record.rigidbody;
    const btRigidBody& body = *record.body;
    // Velocities are read back for every body, including kinematic ones, whose velocity Bullet
    // worked out from their motion.
    rigidbody.velocity_ = ToGlm(body.getLinearVelocity());
    rigidbody.angularVelocity_ = ToGlm(body.getAngularVelocity());
    // Sleeping and kinematic bodies leave their transforms alone, so the versions stay put and the
    // next sync has nothing to do for them.
    if (record.kinematic || !body.isActive()) continue;
    Transform& transform = *rigidbody.transform();
    const btTransform& pose = body.getWorldTransform();
    transform.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
    record.version = transform.Version();
  }
  // Colliders riding on bodies take the bodies' new poses; their transforms moved with the
  // bodies, which is not a change they need to look at again.
  for (auto& owned : colliders) {
    ColliderRecord& record = *owned;
    if (record.body == nullptr) continue;
    const btRigidBody& body = *record.body->body;
    // A collider newly attached to a sleeping body has not been posed from that body yet;
    // sweepFresh lets it through this once.
    if (!record.body->kinematic && !body.isActive() && !record.sweepFresh) continue;
    record.object.setWorldTransform(body.getWorldTransform() * record.local);
    world.updateSingleAabb(&record.object);
    const Transform& transform = *record.collider->transform();
    // Only dynamic bodies had their transforms written above, so only their colliders have a
    // version change to absorb.
    if (!record.body->kinematic) {
      record.position = transform.position();
      record.rotation = transform.rotation();
      record.version = transform.Version();
    }
  }
}

bool PhysicsWorld::Impl::CanTouch(const ColliderRecord& mover,
                                  const btCollisionObject* object) const {
  // The compound of a body also turns up in these tests, but its record is no collider record and
  // it is dropped here; the colliders it is made of are tested one by one through their query
  // objects.
  const ColliderRecord* other = ColliderRecordOf(object);
  if (other == nullptr || other == &mover) return false;
  // Colliders of one body never touch each other. The null check keeps two colliders without a
  // body from counting as sharing one.
  if (other->body != nullptr && other->body == mover.body) return false;
  if (!mover.trigger && !other->trigger) return false;
  return !Ignores(mover.collider->gameObject()->Layer(), other->collider->gameObject()->Layer());
}

std::vector<detail::TriggerEvent> PhysicsWorld::Impl::FindContacts() {
  struct Overlaps : btCollisionWorld::ContactResultCallback {
    Overlaps(const Impl& impl, const ColliderRecord& mover) : impl(impl), mover(mover) {}
    // Replaces Bullet's default group and mask test, which would turn down query objects for their
    // mask of 0.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return impl.CanTouch(mover, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      // Bullet also reports points that are merely near: a gap of 0.01 is no contact, while 0 or a
      // penetration of -0.01 is.
      if (point.getDistance() > 0.0f) return 0;
      // Bullet may pass the pair in either order, so the side that is not the mover is picked out.
      // One pair can give several points, hence the search before adding.
      const btCollisionObject* other = a->getCollisionObject() == &mover.object
                                           ? b->getCollisionObject()
                                           : a->getCollisionObject();
      if (std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
      return 0;
    }
    const Impl& impl;
    const ColliderRecord& mover;
    std::vector<const btCollisionObject*> found;
  };
  struct Sweep : btCollisionWorld::ConvexResultCallback {
    Sweep(const Impl& impl, const ColliderRecord& mover) : impl(impl), mover(mover) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return impl.CanTouch(mover, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
      // Every hit is kept, so the closest-hit fraction Bullet filters by stays at 1.
      float& fraction = hits.try_emplace(result.m_hitCollisionObject, 1.0f).first->second;
      // An object can be hit more than once in a sweep; the earliest hit decides its place in the
      // crossing order.
      fraction = std::min(fraction, static_cast<float>(result.m_hitFraction));
      return m_closestHitFraction;
    }
    const Impl& impl;
    const ColliderRecord& mover;
    std::unordered_map<const btCollisionObject*, float> hits;
  };
  // One collider met by the current mover. The fraction says how far along the step it was
  // reached, from 0 to 1; overlapping says whether the two still touch at the end pose.
  struct Seen {
    const ColliderRecord* other;
    float fraction;
    bool overlapping;
  };

  observations.clear();
  std::vector<Seen> seen;
  for (auto& owned : colliders) {
    ColliderRecord& mover = *owned;
    if (mover.body == nullptr) continue;
    const btTransform from = mover.sweepFrom;
    const btTransform to = mover.object.getWorldTransform();
    const bool sweeping = !mover.sweepFresh && Moved(from, to);
    // The sweep start moves on even when no trigger exists, so that a trigger added later is not
    // met by a sweep covering many past steps.
    mover.sweepFrom = to;
    mover.sweepFresh = false;
    if (triggerCount == 0) continue;

    Overlaps overlaps(*this, mover);
    world.contactTest(&mover.object, overlaps);
    seen.clear();
    for (const btCollisionObject* object : overlaps.found) {
      // While sweeping, an overlap starts at the latest fraction and the sweep result can only
      // lower it. Without a sweep there is no crossing order, so all get 0 and the sort falls back
      // to instance ids.
      seen.push_back({ColliderRecordOf(object), sweeping ? 1.0f : 0.0f, true});
    }
    if (sweeping) {
      Sweep sweep(*this, mover);
      world.convexSweepTest(mover.shape.get(), from, to, sweep);
      for (const auto& [object, fraction] : sweep.hits) {
        const ColliderRecord* other = ColliderRecordOf(object);
        auto at = std::find_if(seen.begin(), seen.end(),
                               [&](const Seen& each) { return each.other == other; });
        if (at != seen.end()) {
          at->fraction = std::min(at->fraction, fraction);
        } else {
          // Crossed but no longer touched: a sphere of radius 0.5 going from x = 0 to 10 reaches a
          // thin trigger face at 5.5 with its centre at 5, so it is stored with fraction 0.5 and
          // overlapping false.
          seen.push_back({other, fraction, false});
        }
      }
    }
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) {
      if (a.fraction != b.fraction) return a.fraction < b.fraction;
      // The tie-break makes the order repeatable, since hits come out of an unordered map.
      return a.other->collider->InstanceId() < b.other->collider->InstanceId();
    });
    for (const Seen& each : seen) {
      observations.push_back({mover.collider, each.other->collider, each.overlapping});
    }
  }
  return contacts.Update(observations);
}

void PhysicsWorld::Impl::Deliver(const std::vector<detail::TriggerEvent>& events) {
  for (const detail::TriggerEvent& event : events) {
    // Earlier handlers may have switched either side off or destroyed it: that contact ended
    // then, without a call.
    const auto live = [](const Ref<Collider>& side) { return side && side->InWorld(); };
    if (!live(event.mover) || !live(event.other)) continue;
    NotifySide(event.mover, event.other, event.enter);
    // Checked again between the two sides, because the mover's handlers may have removed either
    // collider.
    if (!live(event.mover) || !live(event.other)) continue;
    NotifySide(event.other, event.mover, event.enter);
  }
}

void PhysicsWorld::Impl::NotifySide(const Ref<Collider>& self, const Ref<Collider>& other,
                                    bool enter) {
  // Receivers are gathered before any call, because a handler may add or destroy components and so
  // invalidate a loop over the live list.
  std::vector<Ref<Component>> receivers;
  const auto collect = [&](const GameObject& object) {
    for (const auto& component : object.Components()) {
      if ((component->HookMask() & kHookTrigger) != 0) receivers.emplace_back(component.get());
    }
  };
  collect(*self->gameObject());
  if (const detail::ColliderRecord* record = self->record_; record->body != nullptr) {
    const GameObject* holder = record->body->rigidbody->gameObject();
    // The body's object is added only when it differs from the collider's, so no component is
    // called twice. For a hand collider under a player body, the hand's components are called
    // first and then the player's.
    if (holder != self->gameObject()) collect(*holder);
  }

  const auto stillTouching = [&] { return self && other && self->InWorld() && other->InWorld(); };
  for (const Ref<Component>& receiver : receivers) {
    // One handler can end the contact for those after it, so the pair is checked before each call;
    // the receiver itself may also have gone or been disabled since it was gathered.
    if (!stillTouching()) return;
    Component* component = receiver.Get();
    if (component == nullptr || !component->IsActiveAndEnabled()) continue;
    Collider& with = *other;
    if (enter) {
      CallGuarded(component, "OnTriggerEnter", [&] { component->OnTriggerEnter(with); });
    } else {
      CallGuarded(component, "OnTriggerExit", [&] { component->OnTriggerExit(with); });
    }
  }
  if (stillTouching()) self->Notify(enter, *other);
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Current() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->GetSystem<PhysicsWorld>() : nullptr;
}

glm::vec3 PhysicsWorld::Gravity() const {
  return impl_->gravity;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  if (!Finite(gravity)) {
    Log::Error("gravity must be finite; it stays as it was");
    return;
  }
  impl_->gravity = gravity;
  impl_->world.setGravity(ToBullet(gravity));
  // The bodies take the new value in the next SyncBodies, as they opt out of world gravity. They
  // are woken because a sleeping body would stay where it is.
  for (auto& body : impl_->bodies)
    body->body->activate(true);
}

bool PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerB < 0 || layerA >= Layers::kCount || layerB >= Layers::kCount) {
    Log::Error("cannot set the collision of layers " + std::to_string(layerA) + " and " +
               std::to_string(layerB) + ": layers run from 0 to " +
               std::to_string(Layers::kCount - 1));
    return false;
  }
  const auto set = [&](int row, int column) {
    uint32_t& bits = impl_->ignored[static_cast<size_t>(row)];
    // For layers 2 and 5 this touches bit 5 of row 2 and, on the second call, bit 2 of row 5.
    bits = ignore ? bits | (1u << column) : bits & ~(1u << column);
  };
  set(layerA, layerB);
  set(layerB, layerA);
  // Pairs Bullet already made were let through by the old matrix; dropping them lets the next
  // step ask again.
  for (auto& body : impl_->bodies) {
    // A body that has not been through its first step has no broadphase handle to look up.
    if (!body->inWorld) continue;
    impl_->world.getPairCache()->cleanProxyFromPairs(body->body->getBroadphaseHandle(),
                                                     &impl_->dispatcher);
    body->body->activate(true);
  }
  return true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  return impl_->Ignores(layerA, layerB);
}

void PhysicsWorld::Step(float seconds) {
  // Zero, negative, NaN and infinite lengths leave everything untouched, including pending forces
  // and dirty flags.
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
  impl_->SyncColliders();
  impl_->SyncBodies(seconds);
  // Safe to free only now: SyncBodies has rebuilt each dirty compound, so none points at a retired
  // shape any more.
  impl_->retired.clear();
  // With 0 substeps Bullet takes one step of exactly this length; otherwise it would cut the time
  // into pieces of 1/60 s and interpolate the rest.
  impl_->world.stepSimulation(seconds, 0);
  impl_->WriteBack();
  // Contacts come last because they compare the poses WriteBack has just set, and handlers then
  // see transforms that match the simulation.
  impl_->Deliver(impl_->FindContacts());
}

size_t PhysicsWorld::ColliderCount() const {
  return impl_->colliders.size();
}

size_t PhysicsWorld::BodyCount() const {
  return impl_->bodies.size();
}

size_t PhysicsWorld::ContactCount() const {
  return impl_->contacts.Count();
}

void PhysicsWorld::OnFixedStep() {
  Step(Time::FixedDeltaTime());
}

void PhysicsWorld::OnSceneUnloaded(Scene& /*scene*/) {
  // The scene's colliders left as their objects were switched off; what stays (objects kept
  // across loads) starts afresh in the new scene rather than sweeping from the old one.
  impl_->contacts.ForgetDead();
  for (auto& collider : impl_->colliders)
    collider->sweepFresh = true;
}

void PhysicsWorld::Add(Collider& collider) {
  if (collider.world_ != nullptr) return;
  auto record = std::make_unique<ColliderRecord>(collider);
  collider.world_ = this;
  collider.record_ = record.get();
  impl_->colliders.push_back(std::move(record));
  // Bullet learns of the collider in the next SyncColliders, which builds its shape and finds its
  // body; until then only the record exists.
  impl_->structureDirty = true;
}

void PhysicsWorld::Remove(Collider& collider) {
  if (collider.world_ != this) return;
  ColliderRecord* record = collider.record_;
  impl_->contacts.Forget(collider);
  // The object must leave the world before its record is erased below, because Bullet holds a
  // plain pointer to it.
  impl_->SetRole(*record, ColliderRole::None);
  impl_->Detach(*record);
  // The body's compound may still list the shape until its next rebuild.
  if (record->shape) impl_->retired.push_back(std::move(record->shape));
  std::erase_if(impl_->colliders, [&](const auto& owned) { return owned.get() == record; });
  collider.world_ = nullptr;
  collider.record_ = nullptr;
}

void PhysicsWorld::Add(Rigidbody& body) {
  if (body.world_ != nullptr) return;
  auto record = std::make_unique<BodyRecord>(body);
  body.world_ = this;
  body.record_ = record.get();
  impl_->bodies.push_back(std::move(record));
  // Makes the colliders on this object and below it search again, as this body may now be the
  // nearest one.
  impl_->structureDirty = true;
}

void PhysicsWorld::Remove(Rigidbody& body) {
  if (body.world_ != this) return;
  BodyRecord* record = body.record_;
  if (record->inWorld) impl_->world.removeRigidBody(record->body.get());
  for (auto& collider : impl_->colliders) {
    if (collider->body == record) {
      // Set directly instead of through Detach, because this body's compound goes away with its
      // record and needs no rebuild. The next sync may find another body further up, or turn solid
      // colliders static.
      collider->body = nullptr;
      collider->sweepFresh = true;
    }
  }
  std::erase_if(impl_->bodies, [&](const auto& owned) { return owned.get() == record; });
  body.world_ = nullptr;
  body.record_ = nullptr;
  impl_->structureDirty = true;
}

}  // namespace engine

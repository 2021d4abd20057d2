/*
 * Keeps a tree of local poses and works out world poses from it on demand. Each parent owns its
 * child objects, and a child holds a plain pointer back up. Local setters end in MarkChanged,
 * which stamps a new version and marks cached world poses dirty from there down; UpdateWorld later
 * refreshes them, ancestors first. World setters convert to local values through the parent, then
 * use the local setters. Re-parenting moves the owning pointer through TakeChild and AdoptChild or
 * the scene's roots. The caches have no locking, and even const getters can write them.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// Shared by all transforms, so a later change has a higher number than any earlier one; the
// maximum taken in UpdateWorld relies on this.
uint64_t g_changeCounter = 0;

float WrapDegrees(float degrees) {
  // fmod keeps the sign: -90 stays -90 here and becomes 270 below, while 725 becomes 5.
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // Rounding noise just below zero must read as 0, not as 359.9999.
  return wrapped >= 360.0f - 1e-3f ? 0.0f : wrapped;
}

}  // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 radians = glm::radians(degrees);
  const glm::quat x = glm::angleAxis(radians.x, glm::vec3(1, 0, 0));
  const glm::quat y = glm::angleAxis(radians.y, glm::vec3(0, 1, 0));
  const glm::quat z = glm::angleAxis(radians.z, glm::vec3(0, 0, 1));
  // The rightmost factor acts first. QuatToEuler reads its angles out of this very product, so the
  // two must change together.
  return y * x * z;
}

glm::vec3 QuatToEuler(const glm::quat& rotation) {
  // With R = Ry * Rx * Rz: R[1][2] = -sin(x); y and z follow from the row and column beside it.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  auto at = [&](int row, int column) { return m[column][row]; };
  // Rounding can push the entry just past 1, where asin gives NaN.
  const float sinX = std::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y = 0.0f;
  float z = 0.0f;
  // Both arguments of each atan2 carry a factor cos(x), which cancels out until it nears zero. The
  // limit of 0.9999 is a pitch of about 89.2 degrees; beyond it z stays 0.
  if (std::abs(sinX) < 0.9999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis; give it all to yaw.
    y = std::atan2(-at(2, 0), at(0, 0));
  }
  return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

Transform::~Transform() {
  // Children go first, deepest first, while their parent links are still valid.
  while (!children_.empty())
    children_.pop_back();
}

Transform* Transform::root() {
  Transform* top = this;
  while (top->parent_ != nullptr)
    top = top->parent_;
  return top;
}

Transform* Transform::GetChild(size_t index) const {
  return index < children_.size() ? children_[index]->transform() : nullptr;
}

// Each pass takes one name: "Body/Hand_L" looks for Body among the direct children, then for
// Hand_L among its children. The first sibling with the name is followed, with no return to a
// later namesake. An empty path gives null, not this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const auto& child : current->children_) {
      if (child->Name() == name) {
        next = child->transform();
        break;
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return current == this ? nullptr : const_cast<Transform*>(current);
}

// Counts a transform as a child of itself, which SetParent relies on to refuse parenting an object
// to itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

// Null when child is not held here. Otherwise the caller becomes the owner, and the object dies
// with the returned pointer unless it is passed on.
std::unique_ptr<GameObject> Transform::TakeChild(GameObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const auto& owned) { return owned.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  children_.erase(it);
  owned->transform()->parent_ = nullptr;
  owned->transform()->InvalidateWorldBelow();
  return owned;
}

// An index past the end appends. The version is left alone, so a caller that alters the pose must
// also call MarkChanged.
void Transform::AdoptChild(std::unique_ptr<GameObject> child, size_t index) {
  child->transform()->parent_ = this;
  child->transform()->InvalidateWorldBelow();
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* self = gameObject();
  if (newParent == parent_) return;
  if (newParent != nullptr && newParent->IsChildOf(*this)) {
    Log::Error("cannot parent an object to itself or one of its descendants", self);
    return;
  }
  // Read before the links change, since afterwards these would be worked out from the new parent.
  const glm::vec3 worldPosition = position();
  const glm::quat worldRotation = rotation();
  const glm::vec3 worldScale = lossyScale();

  // The destination is settled before anything is detached, so a failure here leaves the hierarchy
  // as it was.
  Scene* rootScene = nullptr;
  if (newParent == nullptr) {
    rootScene = self->scene();
    if (rootScene == nullptr && Engine::Current() != nullptr) {
      rootScene = Engine::Current()->ActiveScene();
    }
    if (rootScene == nullptr) {
      Log::Error("cannot make an object a root: there is no scene to hold it", self);
      return;
    }
  }
  std::unique_ptr<GameObject> owned;
  if (parent_ != nullptr) {
    owned = parent_->TakeChild(self);
  } else if (self->scene() != nullptr) {
    owned = self->scene()->TakeRoot(self);
  }
  if (!owned) {
    Log::Error("cannot re-parent an object that is owned outside any scene", self);
    return;
  }
  if (newParent != nullptr) {
    newParent->AdoptChild(std::move(owned), newParent->children_.size());
    self->SetScene(newParent->gameObject()->scene());
  } else {
    rootScene->AdoptRoot(std::move(owned));
  }
  if (worldPositionStays) {
    SetRotation(worldRotation);
    SetPosition(worldPosition);
    const glm::vec3 parentScale = newParent != nullptr ? newParent->lossyScale() : glm::vec3(1);
    // Divides out the new parent's scale per axis: a world scale of 6 under a parent scale of 2 is
    // stored as 3. A flattened parent axis gives 0 instead of a division by zero.
    localScale_ = glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                            parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                            parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
  }
  // Needed even when the local pose was kept, because the world pose can differ under the new
  // parent. It also covers the direct write to localScale_.
  MarkChanged();
  self->RefreshActiveState();
}

size_t Transform::GetSiblingIndex() const {
  const GameObject* self = gameObject();
  if (parent_ != nullptr) {
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i) {
      if (siblings[i].get() == self) return i;
    }
  } else if (self->scene() != nullptr) {
    return self->scene()->RootIndex(self);
  }
  return 0;
}

void Transform::SetSiblingIndex(size_t index) {
  GameObject* self = gameObject();
  if (parent_ != nullptr) {
    // TakeChild clears parent_, so the pointer is kept here. The index counts places after the
    // removal: in A, B, C, moving A to 2 gives B, C, A.
    Transform* parent = parent_;
    parent->AdoptChild(parent->TakeChild(self), index);
  } else if (self->scene() != nullptr) {
    self->scene()->MoveRoot(self, index);
  }
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(static_cast<size_t>(-1));
}

void Transform::DetachChildren() {
  while (!children_.empty())
    children_.back()->transform()->SetParent(nullptr, true);
}

void Transform::SetLocalPosition(const glm::vec3& position) {
  localPosition_ = position;
  MarkChanged();
}

void Transform::SetLocalRotation(const glm::quat& rotation) {
  // Repeated products, as in Rotate, drift from unit length; normalising on each write stops the
  // error from building up.
  localRotation_ = glm::normalize(rotation);
  MarkChanged();
}

glm::vec3 Transform::localEulerAngles() const {
  return QuatToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  SetLocalRotation(EulerToQuat(degrees));
}

void Transform::SetLocalScale(const glm::vec3& scale) {
  localScale_ = scale;
  MarkChanged();
}

glm::vec3 Transform::position() const {
  if (parent_ == nullptr) return localPosition_;
  // The parent's matrix is enough, as an object's own rotation and scale do not move its origin.
  parent_->UpdateWorld();
  return glm::vec3(parent_->worldMatrix_ * glm::vec4(localPosition_, 1.0f));
}

void Transform::SetPosition(const glm::vec3& position) {
  if (parent_ == nullptr) {
    SetLocalPosition(position);
  } else {
    SetLocalPosition(glm::vec3(parent_->WorldToLocalMatrix() * glm::vec4(position, 1.0f)));
  }
}

glm::quat Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

void Transform::SetRotation(const glm::quat& rotation) {
  if (parent_ == nullptr) {
    SetLocalRotation(rotation);
  } else {
    // World is parent times local, so local is the parent's inverse times world: under a parent
    // yaw of 90, a world yaw of 120 is stored as 30.
    SetLocalRotation(glm::inverse(parent_->rotation()) * rotation);
  }
}

glm::vec3 Transform::eulerAngles() const {
  return QuatToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
  SetRotation(EulerToQuat(degrees));
}

glm::vec3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
  SetRotation(rotation);
  SetPosition(position);
}

glm::vec3 Transform::Forward() const {
  return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::Right() const {
  return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::Up() const {
  return rotation() * glm::vec3(0, 1, 0);
}

void Transform::SetForward(const glm::vec3& forward) {
  if (glm::length(forward) < 1e-6f) return;
  // LookAt's default up is used, so any roll the object had is not kept.
  LookAt(position() + forward);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
  UpdateWorld();
  return worldMatrix_;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
  return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::TransformPoint(const glm::vec3& point) const {
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const {
  return glm::vec3(WorldToLocalMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& direction) const {
  return rotation() * direction;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& direction) const {
  return glm::inverse(rotation()) * direction;
}

glm::vec3 Transform::TransformVector(const glm::vec3& vector) const {
  // With w = 0 the matrix's translation drops out; points use w = 1 to include it.
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(vector, 0.0f));
}

void Transform::Translate(const glm::vec3& translation, Space relativeTo) {
  // In Self space the step is turned but not scaled, so its length stays in world units.
  SetPosition(position() +
              (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space relativeTo) {
  const glm::quat delta = EulerToQuat(eulerDegrees);
  if (relativeTo == Space::Self) {
    // On the right, delta turns about the object's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(localRotation_ * delta);
  } else {
    SetRotation(delta * rotation());
  }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space relativeTo) {
  if (glm::length(axis) < 1e-6f) return;
  const glm::quat delta = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * delta);
  } else {
    SetRotation(delta * rotation());
  }
}

void Transform::LookAt(const glm::vec3& worldPosition, const glm::vec3& worldUp) {
  const glm::vec3 direction = worldPosition - position();
  if (glm::length(direction) < 1e-6f) return;
  SetRotation(LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform& target, const glm::vec3& worldUp) {
  LookAt(target.position(), worldUp);
}

uint64_t Transform::Version() const {
  UpdateWorld();
  return worldVersion_;
}

void Transform::MarkChanged() {
  version_ = ++g_changeCounter;
  InvalidateWorld();
}

void Transform::InvalidateWorld() {
  if (worldDirty_) return;
  InvalidateWorldBelow();
}

void Transform::InvalidateWorldBelow() {
  worldDirty_ = true;
  for (const auto& child : children_)
    child->transform()->InvalidateWorld();
}

void Transform::UpdateWorld() const {
  if (!worldDirty_) return;
  // Scale acts first, then rotation, then translation: unrotated, a point at x = 1 with scale 2
  // and position 5 lands at 7.
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                          glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
  if (parent_ == nullptr) {
    worldMatrix_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldVersion_ = version_;
  } else {
    parent_->UpdateWorld();
    worldMatrix_ = parent_->worldMatrix_ * local;
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = parent_->worldScale_ * localScale_;
    // With its own stamp at 5 and the parent's at 9 the result is 9; the next change to either
    // gets a number above both, so it shows.
    worldVersion_ = std::max(version_, parent_->worldVersion_);
  }
  worldDirty_ = false;
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  if (glm::length(forward) < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  glm::vec3 leaning = up;
  // Parallel vectors have a zero cross product and fix no roll. Looking along (0, 1, 0) with the
  // default up therefore leans towards +z, and looking along +z with +z as up leans towards +y.
  if (glm::length(glm::cross(glm::normalize(forward), glm::normalize(leaning))) < 1e-6f) {
    leaning = std::abs(forward.y) > 0.0f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  }
  return glm::quatLookAtLH(glm::normalize(forward), leaning);
}

}  // namespace engine

#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

enum class Space { Self, World };

// Position, rotation and scale of an object relative to its parent, and the parent/child links.
// Axes follow the usual game convention: +x right, +y up, +z forward. Euler angles are degrees
// applied in the order z, x, y (roll, pitch, yaw).
class Transform final : public Component {
 public:
  Transform() = default;
  ~Transform() override;

  std::string TypeName() const override { return "Transform"; }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  Transform* root();
  size_t ChildCount() const { return children_.size(); }
  Transform* GetChild(size_t index) const;
  // The child's object, unchecked: for walks that already hold the count.
  GameObject* ChildObject(size_t index) const { return children_[index].get(); }
  // Finds a descendant by a "/"-separated path of names, e.g. "Body/Hand_L".
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  // Keeps the world pose by default, like moving an object in an editor would.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();

  // Local pose.
  const glm::vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& position);
  const glm::quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& rotation);
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& scale);

  // World pose.
  glm::vec3 position() const;
  void SetPosition(const glm::vec3& position);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& rotation);
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  // The world scale as far as it can be one vector (exact without skewing parents).
  glm::vec3 lossyScale() const;
  void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

  glm::vec3 Forward() const;
  glm::vec3 Right() const;
  glm::vec3 Up() const;
  void SetForward(const glm::vec3& forward);

  glm::mat4 LocalToWorldMatrix() const;
  glm::mat4 WorldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& point) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
  // Rotation only: scale does not stretch directions.
  glm::vec3 TransformDirection(const glm::vec3& direction) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& direction) const;
  // Rotation and scale, as a displacement.
  glm::vec3 TransformVector(const glm::vec3& vector) const;

  void Translate(const glm::vec3& translation, Space relativeTo = Space::Self);
  void Rotate(const glm::vec3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const glm::vec3& axis, float degrees, Space relativeTo = Space::Self);
  void LookAt(const glm::vec3& worldPosition, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
  void LookAt(const Transform& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  // Bumped on every change of this transform or an ancestor, so that followers (physics,
  // renderer) can tell cheaply whether a pose moved since they last looked.
  uint64_t Version() const;
  // Bumped on changes of this transform's own local pose only.
  uint64_t LocalVersion() const { return version_; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Scene;

  void MarkChanged();
  // Drops the cached world pose of this transform and everything below it. A dirty transform's
  // descendants are always dirty too, which lets the walk stop at the first dirty one.
  void InvalidateWorld();
  void InvalidateWorldBelow();
  // Brings the cached world pose up to date, ancestors first.
  void UpdateWorld() const;
  // Moves ownership of a child object between parents and scene roots.
  std::unique_ptr<GameObject> TakeChild(GameObject* child);
  void AdoptChild(std::unique_ptr<GameObject> child, size_t index);

  Transform* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  uint64_t version_ = 0;

  // The world pose as the parent chain gives it, computed on first use after a change. Each
  // value is built with the same products as the uncached walk, so it matches it bit for bit.
  mutable glm::mat4 worldMatrix_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 worldScale_{1.0f};
  mutable uint64_t worldVersion_ = 0;
  mutable bool worldDirty_ = true;
};

// Quaternions from and to the Euler convention above.
glm::quat EulerToQuat(const glm::vec3& degrees);
// Angles in [0, 360).
glm::vec3 QuatToEuler(const glm::quat& rotation);
// The rotation whose forward axis is `forward` and whose up axis leans towards `up`. Looking
// along `up` itself leaves the roll undefined; any perpendicular up is taken then. A zero
// forward gives no rotation.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

}  // namespace engine

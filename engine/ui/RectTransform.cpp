/*
 * Turns anchors, pivot and size delta into a box and a matrix, worked out on demand from the
 * parent's box. The methods without a box argument fetch the parent's and pass it to their
 * counterparts, which hold the arithmetic. Fetching it climbs the chain of parent elements; at the
 * root the box is empty, so only sizeDelta gives the size. Rotation and scale are the one cached
 * part.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serial/TypeBuilder.h"

namespace engine::ui {

glm::mat3 Affine::Translate(glm::vec2 by) {
  glm::mat3 m(1.0f);
  // Matrices are column-major, so the third column is the translation.
  m[2] = glm::vec3(by, 1.0f);
  return m;
}
glm::mat3 Affine::Scale(glm::vec2 by) {
  glm::mat3 m(1.0f);
  m[0][0] = by.x;
  m[1][1] = by.y;
  return m;
}
glm::mat3 Affine::Rotate(float radians) {
  glm::mat3 m(1.0f);
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  m[0] = glm::vec3(c, s, 0.0f);
  m[1] = glm::vec3(-s, c, 0.0f);
  return m;
}

void RectTransform::Describe(TypeBuilder<RectTransform>& type) {
  type.Field("anchorMin", &RectTransform::anchorMin);
  type.Field("anchorMax", &RectTransform::anchorMax);
  type.Field("pivot", &RectTransform::pivot);
  type.Field("anchoredPosition", &RectTransform::anchoredPosition);
  type.Field("sizeDelta", &RectTransform::sizeDelta);
}

// Looks at the immediate parent only: a plain object between two elements makes the lower one a
// root.
RectTransform* RectTransform::ParentRect() const {
  if (gameObject() == nullptr) return nullptr;
  GameObject* parent = gameObject()->Parent();
  return parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
}

namespace {
Rect ParentBox(const RectTransform& element) {
  const RectTransform* parent = element.ParentRect();
  return parent != nullptr ? parent->rect() : Rect{};
}
}  // namespace

Rect RectTransform::rect() const {
  return RectIn(ParentBox(*this));
}

glm::vec2 RectTransform::PivotInParent() const {
  return PivotIn(ParentBox(*this));
}

glm::mat3 RectTransform::LocalMatrix() const {
  return LocalMatrixIn(ParentBox(*this));
}

Rect RectTransform::RectIn(const Rect& parent) const {
  // Anchors 0 to 1 in a parent 200 wide with a sizeDelta of -20 give a width of 180, and a pivot
  // of 0.5 puts the left edge at -90.
  const glm::vec2 size = (anchorMax - anchorMin) * parent.Size() + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::PivotIn(const Rect& parent) const {
  const glm::vec2 low = parent.Min() + anchorMin * parent.Size();
  const glm::vec2 high = parent.Min() + anchorMax * parent.Size();
  // The parent's box starts at its Min, not at zero. With a centred parent 200 wide, both anchors
  // at 1 and an anchoredPosition of -10, the pivot lands at 100 - 10 = 90.
  return low + (high - low) * pivot + anchoredPosition;
}

glm::mat3 RectTransform::LocalMatrixIn(const Rect& parent) const {
  // The feedback scale and the position stay out of this cache because they can change without a
  // new Transform version.
  if (const Transform* own = transform(); own != nullptr && own->LocalVersion() != poseVersion_) {
    const glm::vec2 scale(own->localScale());
    const glm::vec3 axisX = own->localRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    const float angle = std::atan2(axisX.y, axisX.x);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    pose_ = glm::mat2(glm::vec2(c, s) * scale.x, glm::vec2(-s, c) * scale.y);
    poseVersion_ = own->LocalVersion();
  }
  glm::mat3 m(1.0f);
  m[0] = glm::vec3(pose_[0] * feedbackScale_, 0.0f);
  m[1] = glm::vec3(pose_[1] * feedbackScale_, 0.0f);
  m[2] = glm::vec3(PivotIn(parent), 1.0f);
  return m;
}

glm::mat3 RectTransform::RootMatrix() const {
  const RectTransform* parent = ParentRect();
  return parent != nullptr ? parent->RootMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec2 RectTransform::RootToLocal(glm::vec2 rootPoint) const {
  // Needs a non-zero scale on both axes all the way up, or there is no inverse.
  return Affine::Apply(glm::inverse(RootMatrix()), rootPoint);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  SetSizeWithCurrentAnchors(axis, size, ParentBox(*this));
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size, const Rect& parentBox) {
  // RectIn solved for sizeDelta: a width of 150 between anchors 0 and 1 of a 200 wide parent gives
  // -50.
  sizeDelta[axis] = size - (anchorMax[axis] - anchorMin[axis]) * parentBox.Size()[axis];
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max, glm::vec2 pivotAt) {
  anchorMin = min;
  anchorMax = max;
  pivot = pivotAt;
}

void RectTransform::Stretch() {
  SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f});
  anchoredPosition = {0.0f, 0.0f};
  sizeDelta = {0.0f, 0.0f};
}

}  // namespace engine::ui

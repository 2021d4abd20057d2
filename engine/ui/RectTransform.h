#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace engine::ui {

class Graphic;

// The box of a user-interface element, placed inside its parent's box. Anchors are fractions
// of the parent's box (min and max, so an element can stretch with it), the pivot is the
// fraction of its own box that sits at the anchored position, and the size delta is what the
// box adds to the distance between its anchors. Rotation (about z) and scale come from the
// object's Transform, about the pivot. Units are canvas units (reference pixels), y up.
class RectTransform final : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};

  static void Describe(TypeBuilder<RectTransform>& type);

  // The box in the element's own space: the pivot is at the origin.
  Rect rect() const;
  // The parent element's box, or an empty one at the origin for a root.
  RectTransform* ParentRect() const;
  // Where the pivot sits in the parent's own space.
  glm::vec2 PivotInParent() const;
  // From the element's own space to its parent's, and to the space of the root (the canvas).
  glm::mat3 LocalMatrix() const;
  glm::mat3 RootMatrix() const;
  // A point of the root's space in the element's own space.
  glm::vec2 RootToLocal(glm::vec2 rootPoint) const;

  // The same, given the parent's box (the layout pass walks down once instead of up each time).
  Rect RectIn(const Rect& parentBox) const;
  glm::vec2 PivotIn(const Rect& parentBox) const;
  glm::mat3 LocalMatrixIn(const Rect& parentBox) const;

  // Changes the size along one axis (0 = x, 1 = y) as seen in rect(), whatever the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);
  void SetSizeWithCurrentAnchors(int axis, float size, const Rect& parentBox);
  // Anchors and pivot in one go, for code that builds elements.
  void SetAnchors(glm::vec2 min, glm::vec2 max, glm::vec2 pivotAt);
  void Stretch();  // fills the parent's box exactly

  // A scale the widgets animate on top of the authored one (a button pressed down); run-time
  // state, never saved.
  float FeedbackScale() const { return feedbackScale_; }
  void SetFeedbackScale(float scale) { feedbackScale_ = scale; }

  // What the element's active children covered, in its own space, when the frame last placed
  // them (its own box when it has none), or nothing before it was first placed; run-time state
  // kept for skipping masked-away content.
  const std::optional<Rect>& ChildrenCover() const { return childrenCover_; }
  void SetChildrenCover(const Rect& cover) { childrenCover_ = cover; }

 private:
  float feedbackScale_ = 1.0f;
  std::optional<Rect> childrenCover_;
  // The Transform's rotation and scale as a 2D map, worked out again only when it changed.
  mutable glm::mat2 pose_{1.0f};
  mutable uint64_t poseVersion_ = ~uint64_t{0};
};

// The 2D affine maps the user interface uses.
namespace Affine {
inline glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) {
  const glm::vec3 r = m * glm::vec3(p, 1.0f);
  return {r.x, r.y};
}
glm::mat3 Translate(glm::vec2 by);
glm::mat3 Scale(glm::vec2 by);
glm::mat3 Rotate(float radians);
}  // namespace Affine

}  // namespace engine::ui

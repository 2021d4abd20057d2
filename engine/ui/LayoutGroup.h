#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class RectTransform;

// Places the active children of its element, each frame before they are drawn or hit. The
// children's own sizes are kept unless the group controls them.
class LayoutGroup : public Component {
 public:
  glm::vec4 padding{0.0f};  // left, right, top, bottom
  float spacing = 0.0f;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Grows or shrinks the element along the flow to hold its children (the content of a list).
  bool fitContent = false;

  // Places the children inside the element's box; `parentBox` is the box of the element's
  // parent this frame, so nothing walks up the tree to find it.
  virtual void Arrange(RectTransform& self, const Rect& parentBox) = 0;

 protected:
  template <typename T, typename Builder>
  static void DescribeGroup(Builder& type) {
    type.Field("padding", static_cast<glm::vec4 T::*>(&LayoutGroup::padding));
    type.Field("spacing", static_cast<float T::*>(&LayoutGroup::spacing));
    type.Field("childAlignment", static_cast<TextAnchor T::*>(&LayoutGroup::childAlignment));
    type.Field("fitContent", static_cast<bool T::*>(&LayoutGroup::fitContent));
  }
  // The active children's boxes, in a list the group keeps between frames.
  const std::vector<RectTransform*>& ActiveChildren();
  // Puts a child's box with its lower-left corner at `at` in the parent's space (top-left
  // anchored, so later changes of the parent's height do not move it).
  static void Place(RectTransform& child, const Rect& parentBox, glm::vec2 at, glm::vec2 size);

 private:
  std::vector<RectTransform*> children_;
};

// A column, top to bottom; or a row, left to right.
class LinearLayoutGroup : public LayoutGroup {
 public:
  // Stretches children across the group (their width in a column, height in a row).
  bool controlChildCrossSize = true;

  void Arrange(RectTransform& self, const Rect& parentBox) override;

 protected:
  explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}
  template <typename T, typename Builder>
  static void DescribeLinear(Builder& type) {
    DescribeGroup<T>(type);
    type.Field("controlChildCrossSize",
               static_cast<bool T::*>(&LinearLayoutGroup::controlChildCrossSize));
  }

 private:
  bool vertical_;
  std::vector<glm::vec2> sizes_;  // per active child, kept between frames
};

}  // namespace engine::ui

/*
 * Works out where a group's active children go and writes it into their RectTransforms, for a row,
 * a column or a grid. Both Arrange methods take the same course: collect the children, measure the
 * content, resize the element if it fits its content, read its box again, then place each child by
 * its lower-left corner. The second reading matters because the positions are measured from the
 * resized box. Y grows upward, so columns and grid rows start at the top edge and count down.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine::ui {

const std::vector<RectTransform*>& LayoutGroup::ActiveChildren() {
  // The list is a reused member, so the returned reference holds only until the next call on this
  // group. Children without a RectTransform are passed over.
  children_.clear();
  const GameObject* self = gameObject();
  for (size_t i = 0; i < self->ChildCount(); ++i) {
    GameObject* child = self->Child(i);
    if (!child->ActiveSelf()) continue;
    if (auto* box = child->GetComponent<RectTransform>()) children_.push_back(box);
  }
  return children_;
}

void LayoutGroup::Place(RectTransform& child, const Rect& parentBox, glm::vec2 at, glm::vec2 size) {
  // Both anchors meet in one point, so sizeDelta is the child's whole size and not a margin added
  // to a stretch.
  child.anchorMin = child.anchorMax = {0.0f, 1.0f};
  child.sizeDelta = size;
  // Anchored at the parent's top-left corner.
  const glm::vec2 corner(parentBox.x, parentBox.y + parentBox.height);
  // The position is that of the pivot. A 50 by 20 child with a centred pivot at (0, 280), in a 200
  // by 300 parent at the origin, has its pivot at (25, 290) and so gets (25, -10).
  child.anchoredPosition = at + size * child.pivot - corner;
}

void LinearLayoutGroup::Arrange(RectTransform& self, const Rect& parentBox) {
  const std::vector<RectTransform*>& children = ActiveChildren();
  const int along = vertical_ ? 1 : 0;
  const int across = 1 - along;
  // The children's sizes along the flow are theirs; across, the group's when it controls them.
  const Rect before = self.RectIn(parentBox);
  sizes_.clear();
  float total = 0.0f;
  for (size_t i = 0; i < children.size(); ++i) {
    sizes_.push_back(children[i]->RectIn(before).Size());
    // Spacing goes between children only: three of 20 with spacing 5 make 70.
    total += sizes_.back()[along] + (i > 0 ? spacing : 0.0f);
  }
  const float paddingAlong = vertical_ ? padding.z + padding.w : padding.x + padding.y;
  if (fitContent) self.SetSizeWithCurrentAnchors(along, total + paddingAlong, parentBox);

  const Rect box = self.RectIn(parentBox);
  const glm::vec2 inner(box.width - padding.x - padding.y, box.height - padding.z - padding.w);
  const glm::vec2 anchor = AnchorFraction(childAlignment);
  // The free space along the flow goes before the children by the alignment.
  const float free = inner[along] - total;
  // With 100 inside and 70 of children, 30 is free; an anchor of 0.5 starts the column 15 below
  // the padding and an anchor of 1 right at it. Children that overflow make the free space
  // negative, and a centred group then sticks out at both ends.
  float cursor = vertical_ ? box.y + box.height - padding.z - free * (1.0f - anchor.y)
                           : box.x + padding.x + free * anchor.x;
  // A child stretched by its anchors takes its size from the box as resized.
  const bool resized = box != before;
  for (size_t i = 0; i < children.size(); ++i) {
    RectTransform* child = children[i];
    glm::vec2 size = resized ? child->RectIn(box).Size() : sizes_[i];
    if (controlChildCrossSize) size[across] = inner[across];
    glm::vec2 at;
    if (vertical_) {
      // Going down, the height comes off first because the child is placed by its lower edge; a
      // row places first and advances after.
      cursor -= size.y;
      at = {box.x + padding.x + (inner.x - size.x) * anchor.x, cursor};
      cursor -= spacing;
    } else {
      at = {cursor, box.y + padding.w + (inner.y - size.y) * anchor.y};
      cursor += size.x + spacing;
    }
    Place(*child, box, at, size);
  }
}

void VerticalLayoutGroup::Describe(TypeBuilder<VerticalLayoutGroup>& type) {
  DescribeLinear<VerticalLayoutGroup>(type);
}

void HorizontalLayoutGroup::Describe(TypeBuilder<HorizontalLayoutGroup>& type) {
  DescribeLinear<HorizontalLayoutGroup>(type);
}

void GridLayoutGroup::Describe(TypeBuilder<GridLayoutGroup>& type) {
  DescribeGroup<GridLayoutGroup>(type);
  type.Field("cellSize", &GridLayoutGroup::cellSize);
  type.Field("cellSpacing", &GridLayoutGroup::cellSpacing);
  type.Field("columns", &GridLayoutGroup::columns);
}

int GridLayoutGroup::ColumnCount(float innerWidth) const {
  if (columns > 0) return columns;
  const float step = cellSize.x + cellSpacing.x;
  // n cells need only n - 1 gaps, so one gap is added to the width before dividing: 320 with cells
  // of 100 and gaps of 10 gives 330 / 110 = 3. The result is at least 1, and Arrange relies on
  // that when it divides by it.
  return std::max(
      1, static_cast<int>(std::floor((innerWidth + cellSpacing.x) / std::max(1.0f, step))));
}

void GridLayoutGroup::Arrange(RectTransform& self, const Rect& parentBox) {
  const std::vector<RectTransform*>& children = ActiveChildren();
  Rect box = self.RectIn(parentBox);
  const float innerWidth = box.width - padding.x - padding.y;
  const int perRow = ColumnCount(innerWidth);
  // Rounds up, so 7 children at 3 per row take (7 + 2) / 3 = 3 rows.
  const int rows = children.empty() ? 0 : (static_cast<int>(children.size()) + perRow - 1) / perRow;
  const float gridHeight = rows > 0 ? static_cast<float>(rows) * cellSize.y +
                                          static_cast<float>(rows - 1) * cellSpacing.y
                                    : 0.0f;
  if (fitContent) {
    // Only the height is fitted, so the inner width and the column count taken from it still hold.
    self.SetSizeWithCurrentAnchors(1, gridHeight + padding.z + padding.w, parentBox);
    box = self.RectIn(parentBox);
  }
  // With fewer children than columns, the alignment centres the columns in use and not the empty
  // ones. A short last row still starts at the left column.
  const int usedColumns = std::min(perRow, static_cast<int>(children.size()));
  const float gridWidth = static_cast<float>(usedColumns) * cellSize.x +
                          static_cast<float>(std::max(0, usedColumns - 1)) * cellSpacing.x;
  const glm::vec2 anchor = AnchorFraction(childAlignment);
  const float left = box.x + padding.x + (innerWidth - gridWidth) * anchor.x;
  const float innerHeight = box.height - padding.z - padding.w;
  const float top = box.y + box.height - padding.z - (innerHeight - gridHeight) * (1.0f - anchor.y);
  for (size_t i = 0; i < children.size(); ++i) {
    const int column = static_cast<int>(i) % perRow;
    const int row = static_cast<int>(i) / perRow;
    // The cell is placed by its lower edge, hence row + 1 heights: with cells of 100 and gaps of
    // 10 the second row lies 210 below the top.
    const glm::vec2 at(
        left + static_cast<float>(column) * (cellSize.x + cellSpacing.x),
        top - static_cast<float>(row + 1) * cellSize.y - static_cast<float>(row) * cellSpacing.y);
    Place(*children[i], box, at, cellSize);
  }
}

}  // namespace engine::ui

#pragma once

#include <glm/glm.hpp>

#include "engine/ui/LayoutGroup.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace engine::ui {

// Children in cells of one size, row by row from the top left; `spacing` is unused, the grid
// has its own per axis.
class GridLayoutGroup final : public LayoutGroup {
 public:
  glm::vec2 cellSize{100.0f, 100.0f};
  glm::vec2 cellSpacing{0.0f, 0.0f};
  // Columns per row; 0 fits as many as the width holds.
  int columns = 0;

  static void Describe(TypeBuilder<GridLayoutGroup>& type);
  void Arrange(RectTransform& self, const Rect& parentBox) override;
  int ColumnCount(float innerWidth) const;
};

}  // namespace engine::ui

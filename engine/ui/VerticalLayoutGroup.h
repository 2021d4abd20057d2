/*
 * Passes true to the linear base's constructor and adds nothing else but its own type description.
 */
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace engine::ui {

class VerticalLayoutGroup final : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(true) {}
  static void Describe(TypeBuilder<VerticalLayoutGroup>& type);
};

}  // namespace engine::ui

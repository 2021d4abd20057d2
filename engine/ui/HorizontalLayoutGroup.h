/*
 * Fixes the shared linear layout to a row by passing false for vertical; the arranging itself is
 * inherited.
 */
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace engine::ui {

class HorizontalLayoutGroup final : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
  static void Describe(TypeBuilder<HorizontalLayoutGroup>& type);
};

}  // namespace engine::ui

#pragma once

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace engine::ui {

// Clips everything below it to its box (the viewport of a scroll view). Graphics wholly
// outside are not drawn at all, and the pointer does not hit what is clipped away.
class RectMask2D final : public Component {
 public:
  static void Describe(TypeBuilder<RectMask2D>& type);
};

}  // namespace engine::ui

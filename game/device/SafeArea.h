#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T>
class TypeBuilder;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace QuillLibrary {

// Fits an interface container to the part of the screen notches and rounded corners leave
// free, once, when it starts.
class SafeArea : public engine::Component {
 public:
  engine::Ref<engine::ui::RectTransform> rect;

  static void Describe(engine::TypeBuilder<SafeArea>& type);

  void OnFirstFrame() override;
  void ApplySafeArea();
};

}  // namespace QuillLibrary

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

class View;

// Opens or closes a view straight from a button, for panels that answer no bus records (the
// settings): the button's click shows the view, or hides it when `show` is off.
class ViewButton : public engine::Component {
 public:
  engine::Ref<View> view;
  bool show = true;

  void OnFirstFrame() override;

  static void Describe(engine::TypeBuilder<ViewButton>& type);
};

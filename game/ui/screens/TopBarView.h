#pragma once

#include "engine/core/Ref.h"
#include "game/ui/View.h"

namespace engine {
template <typename T>
class TypeBuilder;
}
namespace engine::ui {
class Text;
}

// The gem balance, always on screen.
class TopBarView : public View {
 public:
  // The balance as a decimal integer; its authored text is one too.
  engine::Ref<engine::ui::Text> gemText;

  engine::ui::Text* GemText() const { return gemText.Get(); }

  static void Describe(engine::TypeBuilder<TopBarView>& type);
};

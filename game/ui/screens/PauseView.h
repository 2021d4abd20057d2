#pragma once

#include "engine/core/Ref.h"
#include "game/ui/View.h"

namespace engine {
class GameObject;
template <typename T>
class TypeBuilder;
}  // namespace engine
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

// The overlay over a level the player stepped away from: first the paused panel with its
// resume button, then the big count back into play.
class PauseView : public View {
 public:
  engine::Ref<engine::GameObject> pausedPanel;
  engine::Ref<engine::ui::Button> btnResume;
  engine::Ref<engine::ui::Text> txtCountdown;

  static void Describe(engine::TypeBuilder<PauseView>& type);
};

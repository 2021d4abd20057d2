#pragma once

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/ui/UiEvent.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace QuillLibrary {

// An intro and an outro for a panel, wired by whoever animates it; after the outro the panel
// switches itself off once the outro has had time to play.
class ViewTransitionEvents : public engine::Component {
 public:
  bool leaveEnabledAfterOutro = false;
  float disableOutroDelay = 0.6f;
  engine::ui::UiEvent<> intro;
  engine::ui::UiEvent<> outro;

  void PlayIntro();
  void PlayOutro();

  static void Describe(engine::TypeBuilder<ViewTransitionEvents>& type);

 private:
  engine::Routine DisableAfterOutro();
};

}  // namespace QuillLibrary

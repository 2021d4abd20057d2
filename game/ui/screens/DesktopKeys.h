#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/KeyCode.h"

namespace engine {
template <typename T>
class TypeBuilder;
}
namespace engine::ui {
class Button;
}

// Plays the phone's thumb on a keyboard while its screen is up: the arrows (or A, W, S) press
// the move buttons, as a finger would, so a locked or hidden button stays unpressed; Space is
// a tap where the pointer is.
class DesktopKeys : public engine::Component {
 public:
  struct Binding {
    engine::KeyCode key;
    engine::KeyCode alternative;
  };
  // In move order: spin, jump, crouch.
  static constexpr std::array<Binding, 3> kMoveKeys = {{
      {engine::KeyCode::LeftArrow, engine::KeyCode::A},
      {engine::KeyCode::UpArrow, engine::KeyCode::W},
      {engine::KeyCode::DownArrow, engine::KeyCode::S},
  }};
  static constexpr engine::KeyCode kTapKey = engine::KeyCode::Space;
  // A finger of its own, so the tap never takes the mouse's place.
  static constexpr int64_t kTapSource = -2;

  std::vector<engine::Ref<engine::ui::Button>> buttons;

  void OnUpdate() override;

  static void Describe(engine::TypeBuilder<DesktopKeys>& type);
};

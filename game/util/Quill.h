#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/Color.h"
#include "game/util/Collections.h"
#include "game/util/EnumMembers.h"

namespace engine {
class GameObject;
class Object;
}  // namespace engine

namespace QuillLibrary {

// Small static helpers: random enum members, what the pointer is over, coloured log lines.
class Quill {
 public:
  // The user-interface objects under the current pointer position, top-most first. The UI
  // layer installs its raycaster here; until one is installed nothing is under the pointer.
  using UIRaycaster = std::function<std::vector<engine::GameObject*>()>;
  static void SetUIRaycaster(UIRaycaster raycaster);

  template <ListedEnum T>
  static T GetRandomEnumOfType() {
    return Collections::RandomItem(T{});
  }

  static engine::GameObject* GetUIObjectUnderPointer();
  static bool IsPointerOverUIObject() { return GetUIObjectUnderPointer() != nullptr; }

  // Writes "<color=#RRGGBB>message</color>" as an info line: each channel times 255, truncated,
  // as two upper-case hexadecimal digits (channels outside [0, 1] are held to its ends).
  static void Log(std::string_view message, const engine::Color& color = engine::Color{},
                  const engine::Object* context = nullptr);
  static std::string ColoredText(std::string_view message, const engine::Color& color);
};

}  // namespace QuillLibrary

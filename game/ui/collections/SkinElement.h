/*
 * Declares a grid button that knows nothing of skins: its owner supplies the click action, the
 * text and the picture.
 */
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T>
class TypeBuilder;
}
namespace engine::ui {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine::ui

// One button of the skins grid: a name and a picture.
class SkinElement : public engine::Component {
 public:
  static constexpr std::string_view kTypeLabel = "SkinElement";

  engine::Ref<engine::ui::Button> btn;
  engine::Ref<engine::ui::Text> name;
  engine::Ref<engine::ui::Image> icon;

  engine::ui::Image* Icon() const { return icon.Get(); }

  // Adds to the button's listeners instead of replacing them.
  void Init(std::function<void()> onClick);
  // Overwrites what is shown, so it may be called again to refresh.
  void UpdateData(const std::string& text, engine::ui::Sprite* picture);

  static void Describe(engine::TypeBuilder<SkinElement>& type);
};

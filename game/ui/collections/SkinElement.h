#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/Color.h"

namespace engine {
class GameObject;
template <typename T>
class TypeBuilder;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine::ui

// One button of the skins grid (and, as TrickElement, of the tricks grid): a name and a
// picture, and what the player can do with it: a locked one is greyed, one for sale carries its
// price, an owned one says so, and the chosen one is framed.
class SkinElement : public engine::Component {
 public:
  static constexpr std::string_view kTypeLabel = "SkinElement";

  enum class State { Locked, ForSale, Owned };
  // Card tints: the locked one recedes, the chosen one warms.
  static constexpr engine::Color kLockedTint{0.77f, 0.78f, 0.84f, 1.0f};
  static constexpr engine::Color kPlainTint{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr engine::Color kChosenTint{1.0f, 0.94f, 0.77f, 1.0f};

  engine::Ref<engine::ui::Button> btn;
  engine::Ref<engine::ui::Text> name;
  engine::Ref<engine::ui::Image> icon;
  // The state's widgets; a template without them shows the name and the picture alone.
  engine::Ref<engine::ui::Image> card;
  engine::Ref<engine::GameObject> priceTag;
  engine::Ref<engine::ui::Text> priceText;
  engine::Ref<engine::GameObject> badge;
  engine::Ref<engine::ui::Text> badgeText;
  engine::Ref<engine::GameObject> frame;

  engine::ui::Image* Icon() const { return icon.Get(); }

  void Init(std::function<void()> onClick);
  void UpdateData(const std::string& text, engine::ui::Sprite* picture);
  // `chosen` frames the card (the skin selected for play, the trick on show); an owned and
  // chosen card reads `chosenText` on its badge, else `ownedText`.
  void ShowState(State state, bool chosen, int price, std::string_view ownedText,
                 std::string_view chosenText);

  static void Describe(engine::TypeBuilder<SkinElement>& type);

 protected:
  template <typename T>
  static void DescribeState(engine::TypeBuilder<T>& type);
};

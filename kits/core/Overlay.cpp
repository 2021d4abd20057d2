/*
 * Builds overlay interfaces from small steps that each create an object or add a component and
 * return it, so calls can be nested. A caller starts with Root, hangs boxes or filling children
 * below it, then puts a picture, text or button on them. Nothing is remembered between calls; the
 * scene holds the objects, and taking an overlay down is left to the caller.
 */
#include "kits/core/Overlay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/serial/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace kits::overlay {

engine::GameObject& Root(std::string_view name, int sortingOrder) {
  // Needs a running engine. The persistent scene is what carries the overlay across scene loads.
  engine::Scene& scene = engine::Engine::Current()->PersistentScene();
  engine::GameObject* root = scene.CreateGameObject(std::string(name));
  root->AddComponent<engine::ui::RectTransform>();
  auto* canvas = root->AddComponent<engine::ui::Canvas>();
  canvas->sortingOrder = sortingOrder;
  // The whole reference box stays in view on a tall phone or a tablet; what hugs an edge follows
  // it.
  canvas->screenMatchMode = engine::ui::ScreenMatchMode::Expand;
  return *root;
}

engine::GameObject& Box(engine::GameObject& parent, std::string_view name, glm::vec2 anchor,
                        glm::vec2 offset, glm::vec2 size) {
  engine::GameObject* object = parent.scene()->CreateGameObject(std::string(name), &parent);
  auto* box = object->AddComponent<engine::ui::RectTransform>();
  // Both anchors are the same point, so the box doesn't stretch with its parent and sizeDelta is
  // its real size. With anchor {0.5, 0}, offset {0, 290} and height 140, it spans 220 to 360 above
  // the parent's bottom edge.
  box->SetAnchors(anchor, anchor, {0.5f, 0.5f});
  box->anchoredPosition = offset;
  box->sizeDelta = size;
  return *object;
}

engine::GameObject& Fill(engine::GameObject& parent, std::string_view name) {
  engine::GameObject* object = parent.scene()->CreateGameObject(std::string(name), &parent);
  object->AddComponent<engine::ui::RectTransform>()->Stretch();
  return *object;
}

engine::GameObject& SafeFill(engine::GameObject& root, std::string_view name) {
  engine::GameObject& safe = Fill(root, name);
  const float width = static_cast<float>(engine::Screen::Width());
  const float height = static_cast<float>(engine::Screen::Height());
  // Without a screen size the divisions below would be by zero, so the child keeps filling the
  // whole root.
  if (!(width > 0.0f && height > 0.0f)) return safe;
  const engine::PixelRect area = engine::Screen::SafeArea();
  auto* box = safe.GetComponent<engine::ui::RectTransform>();
  // Anchors are fractions of the root, so pixels are divided by the screen size and the canvas
  // scale doesn't matter. On a screen 2000 high, an area from y 100 with height 1800 gives 0.05
  // and 0.95. They are set once and do not follow a later change of the safe area.
  box->anchorMin = {static_cast<float>(area.x) / width, static_cast<float>(area.y) / height};
  box->anchorMax = {static_cast<float>(area.x + area.width) / width,
                    static_cast<float>(area.y + area.height) / height};
  return safe;
}

engine::ui::Image& Picture(engine::GameObject& object, std::string_view sprite,
                           const engine::Color& color) {
  auto* image = object.AddComponent<engine::ui::Image>();
  if (!sprite.empty()) {
    image->sprite =
        engine::Resources::Load<engine::ui::Sprite>("UI/Sprites/" + std::string(sprite));
    // Slicing keeps the border's corners in shape when the box is larger than the sprite. A sprite
    // that did not load leaves the image's type as it was.
    if (image->sprite && image->sprite->HasBorder()) image->type = engine::ui::ImageType::Sliced;
  }
  image->color = color;
  return *image;
}

engine::ui::Text& Label(engine::GameObject& object, std::string_view text, float size,
                        const engine::Color& color, engine::ui::TextAnchor alignment) {
  auto* label = object.AddComponent<engine::ui::Text>();
  label->text = std::string(text);
  label->font = engine::Resources::Load<engine::ui::Font>("UI/Fonts/Rounded");
  label->fontSize = size;
  label->color = color;
  label->alignment = alignment;
  return *label;
}

engine::ui::Button& PushButton(engine::GameObject& parent, std::string_view name, glm::vec2 anchor,
                               glm::vec2 offset, glm::vec2 size, std::string_view label,
                               const engine::Color& color, std::function<void()> onClick) {
  engine::GameObject& object = Box(parent, name, anchor, offset, size);
  Picture(object, "Button", color);
  auto* button = object.AddComponent<engine::ui::Button>();
  button->onClick.AddListener(std::move(onClick));
  // The text size follows the button's height: 140 gives 58.8. The label sits in a child that
  // fills the button, so it is centred on it.
  Label(Fill(object, "Label"), label, size.y * 0.42f, kWhite);
  return *button;
}

}  // namespace kits::overlay

#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "engine/serial/Color.h"
#include "engine/ui/Rect.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

// Building blocks of the kits' full-screen overlays (ads, dialogs), drawn with the engine's
// interface widgets over everything the game draws. Boxes are in reference pixels of a
// 1080x1920 portrait canvas.
namespace kits::overlay {

// The game's palette, so that what the kits show looks like part of the game.
inline constexpr engine::Color kInk{0.16f, 0.14f, 0.33f, 1.0f};
inline constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Color kBackdrop{0.05f, 0.04f, 0.14f, 0.92f};
inline constexpr engine::Color kAccent{0.42f, 0.36f, 0.9f, 1.0f};
inline constexpr engine::Color kGreen{0.22f, 0.78f, 0.45f, 1.0f};
inline constexpr engine::Color kGold{1.0f, 0.78f, 0.2f, 1.0f};
inline constexpr engine::Color kMuted{0.55f, 0.55f, 0.66f, 1.0f};

// A root object with its own canvas, kept across scene loads, drawn above the game's canvases.
engine::GameObject& Root(std::string_view name, int sortingOrder);
// A child box anchored at `anchor` (a fraction of the parent) with its centre `offset` away.
engine::GameObject& Box(engine::GameObject& parent, std::string_view name, glm::vec2 anchor,
                        glm::vec2 offset, glm::vec2 size);
// A child box that fills its parent.
engine::GameObject& Fill(engine::GameObject& parent, std::string_view name);
// A child of a root that covers the screen's safe area, as it is now: what hugs an edge there
// stays clear of a notch, a camera hole and a home indicator.
engine::GameObject& SafeFill(engine::GameObject& root, std::string_view name);
// An image of a sprite below Resources/UI/Sprites ("" for a plain block of colour).
engine::ui::Image& Picture(engine::GameObject& object, std::string_view sprite,
                           const engine::Color& color);
engine::ui::Text& Label(engine::GameObject& object, std::string_view text, float size,
                        const engine::Color& color,
                        engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleCenter);
// A rounded button with a label that runs `onClick`.
engine::ui::Button& PushButton(engine::GameObject& parent, std::string_view name, glm::vec2 anchor,
                               glm::vec2 offset, glm::vec2 size, std::string_view label,
                               const engine::Color& color, std::function<void()> onClick);

}  // namespace kits::overlay

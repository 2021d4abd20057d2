/*
 * Holds the one installed UI raycaster and answers pointer queries through it, and builds
 * colour-tagged text for the log.
 */
#include "game/util/Quill.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/core/Log.h"

namespace QuillLibrary {
namespace {

// The static inside the function is built on the first call, so installing a raycaster does not
// depend on the initialisation order of other globals.
Quill::UIRaycaster& Raycaster() {
  static Quill::UIRaycaster raycaster;
  return raycaster;
}

// Truncates rather than rounds: 0.5 gives 127.5, so 127, written as 7F; 1.2 gives 306, held to
// 255.
int Channel(float value) {
  return std::clamp(static_cast<int>(value * 255.0f), 0, 255);
}

}  // namespace

void Quill::SetUIRaycaster(UIRaycaster raycaster) {
  Raycaster() = std::move(raycaster);
}

engine::GameObject* Quill::GetUIObjectUnderPointer() {
  const UIRaycaster& raycaster = Raycaster();
  if (!raycaster) return nullptr;
  const std::vector<engine::GameObject*> hits = raycaster();
  return hits.empty() ? nullptr : hits.front();
}

std::string Quill::ColoredText(std::string_view message, const engine::Color& color) {
  return fmt::format("<color=#{:02X}", Channel(color.r)) + fmt::format("{:02X}", Channel(color.g)) +
         fmt::format("{:02X}>{}</color>", Channel(color.b), message);
}

void Quill::Log(std::string_view message, const engine::Color& color,
                const engine::Object* context) {
  engine::Log::Info(ColoredText(message, color), context);
}

}  // namespace QuillLibrary

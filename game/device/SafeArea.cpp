/*
 * Turns the screen's safe area from pixels into anchor fractions and writes them to the referenced
 * rect on the first frame.
 */
#include "game/device/SafeArea.h"

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

namespace QuillLibrary {

void SafeArea::Describe(engine::TypeBuilder<SafeArea>& type) {
  type.Field("rect", &SafeArea::rect);
}

void SafeArea::OnFirstFrame() {
  ApplySafeArea();
}

void SafeArea::ApplySafeArea() {
  if (!rect) {
    engine::Log::Warning("SafeArea has no rect to fit", this);
    return;
  }
  const engine::PixelRect area = engine::Screen::SafeArea();
  const float w = static_cast<float>(engine::Screen::Width());
  const float h = static_cast<float>(engine::Screen::Height());
  // Keeps a zero-sized screen from being divided by; the anchors then stay as they were.
  if (!(w > 0.0f && h > 0.0f)) return;
  // On a 1000 by 2000 screen with a safe area at y 100 and 1800 high, the anchors run from 0.05 to
  // 0.95 vertically.
  rect->anchorMin = {static_cast<float>(area.x) / w, static_cast<float>(area.y) / h};
  rect->anchorMax = {static_cast<float>(area.x + area.width) / w,
                     static_cast<float>(area.y + area.height) / h};
}

}  // namespace QuillLibrary

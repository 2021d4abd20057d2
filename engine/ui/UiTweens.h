#pragma once

#include "engine/serial/Color.h"
#include "engine/tween/Tween.h"

namespace engine::ui {

class Graphic;
class Image;
class ScrollRect;
class Slider;

// Tweens of widget values, each bound to the widget's life: a slider's value (listeners run as
// it moves), a graphic's colour, an image's fill, and a scroll view's position (1 = top).
namespace UiTweens {
tween::Tween Value(Slider& slider, float to, float duration);
tween::Tween Color(Graphic& graphic, const engine::Color& to, float duration);
tween::Tween Fade(Graphic& graphic, float alpha, float duration);
tween::Tween FillAmount(Image& image, float to, float duration);
tween::Tween VerticalNormalizedPosition(ScrollRect& scroll, float to, float duration);
}  // namespace UiTweens

}  // namespace engine::ui

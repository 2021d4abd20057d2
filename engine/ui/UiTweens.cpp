/*
 * Builds tweens that read a widget's value through one lambda and write it back through another.
 * The lambdas hold the widget by reference, so its address is passed as the last argument to bind
 * the tween to the widget's life.
 */
#include "engine/ui/UiTweens.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace engine::ui::UiTweens {

tween::Tween Value(Slider& slider, float to, float duration) {
  return tween::To([&slider] { return slider.Value(); },
                   [&slider](float value) { slider.SetValue(value); }, to, duration, &slider);
}

tween::Tween Color(Graphic& graphic, const engine::Color& to, float duration) {
  return tween::ToColor([&graphic] { return graphic.color; },
                        [&graphic](const engine::Color& value) { graphic.color = value; }, to,
                        duration, &graphic);
}

// Touches alpha alone. A Color tween running on the same graphic writes all four channels, so the
// two would overwrite each other's alpha, with the later write in a frame showing.
tween::Tween Fade(Graphic& graphic, float alpha, float duration) {
  return tween::To([&graphic] { return graphic.color.a; },
                   [&graphic](float value) { graphic.color.a = value; }, alpha, duration, &graphic);
}

tween::Tween FillAmount(Image& image, float to, float duration) {
  return tween::To([&image] { return image.FillAmount(); },
                   [&image](float value) { image.SetFillAmount(value); }, to, duration, &image);
}

tween::Tween VerticalNormalizedPosition(ScrollRect& scroll, float to, float duration) {
  return tween::To([&scroll] { return scroll.VerticalNormalizedPosition(); },
                   [&scroll](float value) { scroll.SetVerticalNormalizedPosition(value); }, to,
                   duration, &scroll);
}

}  // namespace engine::ui::UiTweens

#include "game/device/ResolutionManager.h"

#include "engine/platform/Screen.h"

namespace QuillLibrary {

AspectRatio ResolutionManager::CurrentAspectRatio() {
  return Classify(engine::Screen::Width(), engine::Screen::Height());
}

AspectRatio ResolutionManager::Classify(int width, int height) {
  const float r = static_cast<float>(width) / static_cast<float>(height);
  // The thresholds are compared in double precision, after the ratio was taken in float: a
  // screen a hair from a threshold lands where it always has.
  const double wide = static_cast<double>(r);
  if (r > 1.0f) {
    if (r >= 2.0f) return AspectRatio::_19_5x9;
    if (wide >= 1.7) return AspectRatio::_16x9;
    return AspectRatio::_4x3;
  }
  if (r <= 0.5f) return AspectRatio::_19_5x9;
  if (wide <= 0.63) return AspectRatio::_16x9;
  return AspectRatio::_4x3;
}

}  // namespace QuillLibrary

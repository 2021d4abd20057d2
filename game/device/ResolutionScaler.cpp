/*
 * Looks up the screen's aspect-ratio class in a list of rows and sets the object's local scale
 * from the matching row, once on the first frame or again whenever Scale is called.
 */
#include "game/device/ResolutionScaler.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

namespace QuillLibrary {

void ResolutionScaler::ScaleByAspectRatio::Describe(engine::TypeBuilder<ScaleByAspectRatio>& type) {
  type.Field("ratio", &ScaleByAspectRatio::ratio);
  type.Field("scale", &ScaleByAspectRatio::scale);
  type.Field("portraitScale", &ScaleByAspectRatio::portraitScale);
}

void ResolutionScaler::Describe(engine::TypeBuilder<ResolutionScaler>& type) {
  type.Field("scalesByRatio", &ResolutionScaler::scalesByRatio);
  type.Field("forceRatio", &ResolutionScaler::forceRatio);
  type.Field("forcedRatio", &ResolutionScaler::forcedRatio);
  type.Field("isPortrait", &ResolutionScaler::isPortrait);
}

void ResolutionScaler::OnFirstFrame() {
  Scale();
}

// Sets the scale outright instead of multiplying the current one, so repeated calls do not add up.
void ResolutionScaler::Scale() {
  if (gameObject()->GetComponent<engine::ui::RectTransform>() == nullptr) {
    engine::Log::Warning(kNoRectTransform, this);
    return;
  }
  const AspectRatio ratio = forceRatio ? forcedRatio : ResolutionManager::CurrentAspectRatio();
  const auto entry =
      std::find_if(scalesByRatio.begin(), scalesByRatio.end(),
                   [ratio](const ScaleByAspectRatio& e) { return e.ratio == ratio; });
  // A class with no row leaves the scale as it was. Of two rows for one class the first wins: with
  // _4x3 at 0.8 and again at 0.9, the result is 0.8.
  if (entry == scalesByRatio.end()) return;
  transform()->SetLocalScale(isPortrait ? entry->portraitScale : entry->scale);
}

}  // namespace QuillLibrary

#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace engine::ui {

enum class ImageType {
  Simple,  // the sprite stretched over the box
  Sliced,  // corners kept, edges and middle stretched (resizable panels)
  Filled,  // a part of the sprite, by fillAmount (progress bars, timers)
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite (or a plain block of colour without one) drawn over the element's box and tinted.
class Image final : public Graphic {
 public:
  Ref<Sprite> sprite;
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal and vertical fills grow from the left or bottom; reversed from the other end.
  // Radial fills start at the top and go clockwise, or counter-clockwise when reversed.
  bool fillReversed = false;
  // Sliced corners at this many canvas units per sprite pixel.
  float pixelsPerUnitMultiplier = 1.0f;

  static void Describe(TypeBuilder<Image>& type);

  float FillAmount() const { return fillAmount_; }
  // Kept in [0, 1]; a value outside is clamped, a non-number is refused.
  bool SetFillAmount(float amount);

  void Populate(UiMesh& mesh, const Rect& box) override;
  bool Opaque() override;
  std::optional<Color> PlainColor() override;

 private:
  void PopulateSliced(UiMesh& mesh, const Rect& box, const Rect& uv);
  void PopulateFilled(UiMesh& mesh, const Rect& box, const Rect& uv);

  float fillAmount_ = 1.0f;
};

}  // namespace engine::ui

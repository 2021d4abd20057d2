#pragma once

#include <string_view>

#include "game/ui/collections/SkinElement.h"

// One button of the tricks grid: a name and a picture, as a skin's button.
class TrickElement : public SkinElement {
 public:
  static constexpr std::string_view kTypeLabel = "TrickElement";

  static void Describe(engine::TypeBuilder<TrickElement>& type);
};

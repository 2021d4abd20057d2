/*
 * Declares a component that holds a table of scales per aspect-ratio class and applies the row for
 * the current or the forced class.
 */
#pragma once

#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/device/ResolutionManager.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace QuillLibrary {

// Gives an interface element the designer's scale for the screen's aspect-ratio class, once,
// when the element starts.
class ResolutionScaler : public engine::Component {
 public:
  struct ScaleByAspectRatio {
    // The key Scale searches by.
    AspectRatio ratio = AspectRatio::_16x9;
    glm::vec3 scale{1.0f};
    // Used in place of scale when the component's isPortrait is set; the screen's own orientation
    // is not consulted.
    glm::vec3 portraitScale{1.0f};

    static void Describe(engine::TypeBuilder<ScaleByAspectRatio>& type);
  };

  static constexpr std::string_view kNoRectTransform =
      "ResolutionScaler sits on an object without a rect transform; nothing is scaled";

  std::vector<ScaleByAspectRatio> scalesByRatio;
  // When set, forcedRatio replaces the measured class.
  bool forceRatio = false;
  AspectRatio forcedRatio = AspectRatio::_19_5x9;
  bool isPortrait = false;

  static void Describe(engine::TypeBuilder<ResolutionScaler>& type);

  void OnFirstFrame() override;
  void Scale();
};

}  // namespace QuillLibrary

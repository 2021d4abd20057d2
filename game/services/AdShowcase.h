#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// For the ads sandbox scene: asks the publisher kit for one ad, dialog or banner a moment after
// the scene starts, the way a screen does (time stands still while an ad is on screen), so the
// kits' overlays can be looked at and pressed without playing to the spot that shows them.
class AdShowcase : public engine::Component {
 public:
  // "Rewarded", "Interstitial", "Banner", "Consent" or "Review".
  std::string show = "Rewarded";
  // Game seconds before asking: the ads need their load time first.
  float delay = 0.5f;

  static void Describe(engine::TypeBuilder<AdShowcase>& type);

  void OnFirstFrame() override;

 private:
  engine::Routine Ask();
};

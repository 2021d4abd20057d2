#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// An invisible volume on a first-run stage where the skater stops to be taught one move. It
// fires once, for the player alone, and only while its step is not yet stored as done.
class OBTrigger : public engine::Component {
 public:
  // Couples steps are announced this long after the contact, once the pair has closed up.
  static constexpr float kPartnerDelay = 1.1f;

  // The move button to teach (0 spin, 1 jump, 2 crouch), or a step without a button.
  int32_t index = 0;
  bool obPartner = false;
  std::string prefKey;

  void OnFirstFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;

  static void Describe(engine::TypeBuilder<OBTrigger>& type);
};

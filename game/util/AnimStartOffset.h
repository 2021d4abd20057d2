#pragma once

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace QuillLibrary {

// Starts its object's animation controller (kept disabled in the template) after a random
// wait, so that copies of one animated object fall out of step.
class AnimStartOffset : public engine::Component {
 public:
  float minSec = 0.0f;
  float maxSec = 1.0f;

  static void Describe(engine::TypeBuilder<AnimStartOffset>& type);

  void OnFirstFrame() override;

 private:
  engine::Routine StartLater(float seconds);
};

}  // namespace QuillLibrary

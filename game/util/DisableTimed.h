#pragma once

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace QuillLibrary {

// Switches its object off (or destroys it) a while after each time it is switched on: a
// splash, a hint that goes by itself.
class DisableTimed : public engine::Component {
 public:
  float disableAfterSeconds = 1.0f;  // game time
  bool destroy = false;

  static void Describe(engine::TypeBuilder<DisableTimed>& type);

  void OnEnable() override;

 private:
  engine::Routine DisableLater();

  engine::RoutineHandle wait_;
};

}  // namespace QuillLibrary

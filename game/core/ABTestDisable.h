#pragma once

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// Shows its object only to players in the control-scheme group it is meant for. It looks once,
// on its first frame; a later change of the remote switch does not move it.
class ABTestDisable : public engine::Component {
 public:
  // The value of the slingshot switch for which the object is shown.
  bool slingshot = false;

  void OnFirstFrame() override;

  static void Describe(engine::TypeBuilder<ABTestDisable>& type);
};

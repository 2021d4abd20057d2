#pragma once

#include "game/core/ILifeCycle.h"
#include "game/core/Singleton.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// Brings up every screen controller of the scene once, in hierarchy order. Controllers sit on
// its object or below it; one on an inactive object is left alone.
class UIControllerManager : public Singleton<UIControllerManager>, public ILifeCycle {
 public:
  void Init() override;
  void Discard() override {}
  void InitializeControllers();

  static void Describe(engine::TypeBuilder<UIControllerManager>& type);
};

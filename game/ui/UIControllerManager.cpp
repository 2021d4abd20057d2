#include "game/ui/UIControllerManager.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"

void UIControllerManager::Describe(engine::TypeBuilder<UIControllerManager>& /*type*/) {}

void UIControllerManager::Init() {
  InitializeSingleton(this, false);
  InitializeControllers();
}

void UIControllerManager::InitializeControllers() {
  // Collected first: a controller's Init may add objects below the manager.
  std::vector<ILifeCycle*> found;
  for (engine::Component* component : gameObject()->GetComponentsInChildren<engine::Component>()) {
    auto* element = dynamic_cast<ILifeCycle*>(component);
    if (element != nullptr && element != this) found.push_back(element);
  }
  for (ILifeCycle* element : found)
    element->Init();
}

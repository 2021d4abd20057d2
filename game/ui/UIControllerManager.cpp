#include "game/ui/UIControllerManager.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"
#include "game/ui/collections/Leaderboard.h"

void UIControllerManager::Describe(engine::TypeBuilder<UIControllerManager>& /*type*/) {}

void UIControllerManager::Init() {
  InitializeSingleton(this, false);
  InitializeControllers();
}

void UIControllerManager::InitializeControllers() {
  // Collected first: a controller's Init may add objects below the manager.
  // Asked for while the scene is still switching its objects on, root by root, so activity is
  // read from the objects' own switches up to this one rather than from the hierarchy.
  std::vector<ILifeCycle*> found;
  for (engine::Component* component :
       gameObject()->GetComponentsInChildren<engine::Component>(true)) {
    auto* element = dynamic_cast<ILifeCycle*>(component);
    if (element == nullptr || element == this) continue;
    // A scene service among the screens: the game manager brings it up, after the wallet.
    if (dynamic_cast<Leaderboard*>(component) != nullptr) continue;
    bool switchedOn = true;
    for (const engine::GameObject* object = component->gameObject(); switchedOn;
         object = object->Parent()) {
      switchedOn = object->ActiveSelf();
      if (object == gameObject()) break;
    }
    if (switchedOn) found.push_back(element);
  }
  for (ILifeCycle* element : found)
    element->Init();
}

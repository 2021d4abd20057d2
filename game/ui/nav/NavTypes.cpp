/*
 * Enters the navigation components in the engine's registry, each under a fixed string name. The
 * names are separate from the C++ types, so renaming a class leaves its registered name as it is.
 */
#include "game/ui/nav/NavTypes.h"

#include "engine/serial/Registry.h"
#include "game/ui/nav/Model.h"
#include "game/ui/nav/UIEventEmmiter.h"
#include "game/ui/nav/UINavigator.h"
#include "game/ui/nav/UIScreen.h"
#include "game/ui/nav/UIWindow.h"

namespace UINavSystem {

void RegisterNavTypes(engine::Registry& registry) {
  // Windows first: a screen's fields refer to them.
  registry.RegisterComponent<UIWindow>("UIWindow");
  registry.RegisterComponent<UIScreen>("UIScreen");
  registry.RegisterComponent<UINavigator>("UINavigator");
  registry.RegisterComponent<UIEventEmmiter>("UIEventEmmiter");
  registry.RegisterComponent<Model>("Model");
}

}  // namespace UINavSystem

/*
 * Tells the registry which components the showcase scenes use and, through a builder callback per
 * type, which members go under which field names. The navigator's own types are added by a call
 * into the game code; the rest are listed here one by one.
 */
#include "app/sandbox/SandboxTypes.h"

#include "app/sandbox/FigureMotion.h"
#include "app/sandbox/NavButton.h"
#include "app/sandbox/NavSandbox.h"
#include "app/sandbox/Orbit.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Template.h"
#include "engine/ui/Text.h"
#include "game/ui/UiFadeEvents.h"
#include "game/ui/nav/NavTypes.h"
#include "game/ui/nav/UIEventEmmiter.h"
#include "game/ui/nav/UINavigator.h"
#include "game/ui/nav/UIScreen.h"

namespace axel::sandbox {

void RegisterSandboxTypes(engine::Registry& registry) {
  // The menu sandbox stacks its demo screens with the game's navigator and fades them in and
  // out; registering again in the game is harmless.
  UINavSystem::RegisterNavTypes(registry);
  // No callback is given, so this call names no fields for the type.
  registry.RegisterComponent<UiFadeEvents>("UiFadeEvents");
  // The running angle is left out: OnCreate derives it from startAngle. The strings are separate
  // from the C++ names, so renaming a member does not rename its field.
  registry.RegisterComponent<Orbit>("Orbit", [](engine::TypeBuilder<Orbit>& type) {
    type.Field("center", &Orbit::center);
    type.Field("radius", &Orbit::radius);
    type.Field("height", &Orbit::height);
    type.Field("degreesPerSecond", &Orbit::degreesPerSecond);
    type.Field("startAngle", &Orbit::startAngle);
    type.Field("lookAt", &Orbit::lookAt);
  });
  registry.RegisterComponent<FigureMotion>(
      "FigureMotion",
      [](engine::TypeBuilder<FigureMotion>& type) { type.Field("period", &FigureMotion::period); });
  registry.RegisterComponent<NavButton>("NavButton", [](engine::TypeBuilder<NavButton>& type) {
    type.Field("emitter", &NavButton::emitter);
    type.Field("screen", &NavButton::screen);
    type.Field("windowTemplate", &NavButton::windowTemplate);
    type.Field("back", &NavButton::back);
    type.Field("closeWindow", &NavButton::closeWindow);
  });
  // The labels are registered as a whole vector under one field name.
  registry.RegisterComponent<NavSandbox>("NavSandbox", [](engine::TypeBuilder<NavSandbox>& type) {
    type.Field("navigator", &NavSandbox::navigator);
    type.Field("stackLabels", &NavSandbox::stackLabels);
  });
}

}  // namespace axel::sandbox

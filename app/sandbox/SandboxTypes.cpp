#include "app/sandbox/SandboxTypes.h"

#include "app/sandbox/FigureMotion.h"
#include "app/sandbox/Orbit.h"
#include "engine/serial/Registry.h"

namespace axel::sandbox {

void RegisterSandboxTypes(engine::Registry& registry) {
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
}

}  // namespace axel::sandbox

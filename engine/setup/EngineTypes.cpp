/*
 * Passes one registry through six registration functions in turn, core's first; that registry is
 * the only state they share here, and nothing is returned or checked.
 */
#include "engine/setup/EngineTypes.h"

#include "engine/anim/AnimationTypes.h"
#include "engine/audio/SoundBank.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/serial/Registry.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void RegisterEngineTypes(Registry& registry) {
  RegisterCoreTypes(registry);
  RegisterRenderTypes(registry);
  RegisterAnimationTypes(registry);
  RegisterPhysicsTypes(registry);
  ui::RegisterUiTypes(registry);
  RegisterAudioTypes(registry);
}

}  // namespace engine

/*
 * Chooses the window back end and the render device as a pair, both real or both headless, then
 * hands them to the engine as two systems. The render types are registered first.
 */
#include "engine/render/RenderSetup.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/serial/Registry.h"

namespace engine {

void AddPlatformAndRenderSystems(Engine& engine, bool headless, const WindowOptions& window) {
  RegisterRenderTypes(Registry::Default());
  std::unique_ptr<PlatformBackend> backend;
  std::unique_ptr<RenderDevice> device;
  if (!headless) {
    if (auto sdl = SdlPlatform::Open(window)) {
      // The window is kept only if the GL device is created too; otherwise it is destroyed at the
      // end of this block and the headless pair takes over.
      if (auto gl = GlRenderDevice::Create()) {
        backend = std::move(sdl);
        device = std::move(gl);
      }
    }
    if (!backend) Log::Error("no window could be opened: running headless");
  }
  if (!backend) {
    backend = std::make_unique<HeadlessPlatform>();
    device = std::make_unique<NullRenderDevice>();
  }
  // Taken before the move below empties the pointer. PlatformSystem owns the back end;
  // RenderSystem only borrows it.
  PlatformBackend* raw = backend.get();
  engine.AddSystem(std::make_unique<PlatformSystem>(std::move(backend)), SystemOrder::kInput);
  engine.AddSystem(std::make_unique<RenderSystem>(std::move(device), raw), SystemOrder::kRender);
}

}  // namespace engine

#pragma once

#include "engine/platform/SdlPlatform.h"

namespace engine {

class Engine;

// Adds the platform (input, screen) and the renderer: an SDL window with the OpenGL renderer,
// or the headless back end with the null renderer. A window that cannot be opened is logged
// and the engine runs headless; RenderSystem::Draws() tells which it got.
void AddPlatformAndRenderSystems(Engine& engine, bool headless, const WindowOptions& window = {});

}  // namespace engine

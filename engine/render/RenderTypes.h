#pragma once

namespace engine {

class Registry;

// Makes the renderer's components, assets, records and enums known to scenes and templates.
// Registering twice does nothing, so every setup path may call it.
void RegisterRenderTypes(Registry& registry);

}  // namespace engine

#pragma once

namespace engine {
class Registry;
}

// Makes every component, configuration asset, record and enumeration of the game known to the
// registry, so that scenes, templates and configuration documents can name them. Call it before
// any content loads (again is harmless).
void RegisterGameTypes(engine::Registry& registry);

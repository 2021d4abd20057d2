#pragma once

namespace engine {
class Registry;
}

// The two playable level kinds.
void RegisterActivityTypes(engine::Registry& registry);

#pragma once

namespace engine {
class Registry;
}

// The game's sound components.
void RegisterGameAudioTypes(engine::Registry& registry);

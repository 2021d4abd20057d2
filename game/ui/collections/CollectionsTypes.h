#pragma once

namespace engine {
class Registry;
}

// The leaderboard, the flag selector and their configuration.
void RegisterCollectionsTypes(engine::Registry& registry);

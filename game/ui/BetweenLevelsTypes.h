#pragma once

namespace engine {
class Registry;
}

// The screens between two levels: the leaderboard, the flag selector, the upgrade buttons.
void RegisterBetweenLevelsTypes(engine::Registry& registry);

#pragma once

namespace engine {
class Registry;
}

// The screens between two levels: the end screen, the unlock reward screen, the leaderboard,
// the flag selector and the upgrade buttons.
void RegisterBetweenLevelsTypes(engine::Registry& registry);

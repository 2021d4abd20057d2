#pragma once

namespace engine {
class Registry;
}

// The stage, its environment and dressers, its obstacles and pickups, the layout aids and the
// first-run trigger volumes placed on stages.
void RegisterStageTypes(engine::Registry& registry);

#pragma once

namespace engine {
class Registry;
}

// The level progress row.
void RegisterProgressTypes(engine::Registry& registry);

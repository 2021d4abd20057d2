#pragma once

namespace engine {
class Registry;
}

namespace UINavSystem {

// The navigation library's components, for scenes that stack their screens.
void RegisterNavTypes(engine::Registry& registry);

}  // namespace UINavSystem

#pragma once

namespace engine {
class Registry;
}

// The drag input of the slingshot scheme.
void RegisterSlingshotTypes(engine::Registry& registry);

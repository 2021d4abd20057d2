#pragma once

namespace engine {
class Registry;
}

// The skaters and the parts of their models.
void RegisterSkaterTypes(engine::Registry& registry);

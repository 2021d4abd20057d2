#pragma once

namespace engine {
class Registry;
}

// The screens' controllers and views, and the widgets they share.
void RegisterUITypes(engine::Registry& registry);

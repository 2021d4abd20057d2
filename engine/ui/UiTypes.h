#pragma once

namespace engine {
class Registry;
}

namespace engine::ui {

// Registers the widgets, their enums and the font and sprite assets, so that screens can be
// authored as scene documents. Safe to call more than once.
void RegisterUiTypes(Registry& registry);

}  // namespace engine::ui

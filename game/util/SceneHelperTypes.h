#pragma once

namespace engine {
class Registry;
}

namespace QuillLibrary {

// The scene helper components designers attach to objects.
void RegisterSceneHelperTypes(engine::Registry& registry);

}  // namespace QuillLibrary

#pragma once

#include <string>

namespace engine {

class GameObject;
class Registry;
class Scene;

// Copies a hierarchy, every registered component with its declared fields, into `scene` as a
// child of `parent` (a new root without one). The whole copy exists before any field is copied,
// so references between the original's objects and components become references between the
// copy's own wherever they point; references to anything else (assets, other objects) stay
// shared. No hook runs: the scene must not be live.
//
// nullptr, with `problem` set, when a component's type is not registered; the objects made up
// to then stay in `scene`, so copy into a scene that is thrown away on failure.
GameObject* CopyHierarchy(const GameObject& original, Scene& scene, GameObject* parent,
                          const Registry& registry, std::string& problem);

}  // namespace engine

#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;
class Template;
class Transform;

// Live copies of a template or of an object in a scene. A copy is made whole (every object and
// component, with the declared fields) before it is placed, so when it lands active in a
// running scene every component exists before the first OnCreate runs; OnCreate and OnEnable
// have run when these return. References between the original's objects and components point
// between the copy's own; references to anything else (assets, other objects) stay shared.
//
// Without a parent the copy is a root of the active scene. Without a pose it keeps the
// original's local pose (under the new parent); with one, position and rotation are in world
// space. nullptr, with an error, when the copy cannot be made.
GameObject* Instantiate(const Template& source, Transform* parent = nullptr);
GameObject* Instantiate(const Template& source, Transform* parent, const glm::vec3& position,
                        const glm::quat& rotation);
GameObject* Instantiate(const Template& source, const glm::vec3& position,
                        const glm::quat& rotation);

GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent, const glm::vec3& position,
                        const glm::quat& rotation);
GameObject* Instantiate(const GameObject& original, const glm::vec3& position,
                        const glm::quat& rotation);

}  // namespace engine

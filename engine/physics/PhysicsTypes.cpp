/*
 * Describes the four physics component types to the registry, one builder callback per type, with
 * the three colliders sharing their common fields through ColliderFields. Most fields are bare
 * member pointers; mass alone comes with a setter that can refuse a value. The quoted names are
 * separate from the C++ ones, so renaming a member leaves its registered name as it was.
 */
#include "engine/physics/PhysicsTypes.h"

#include <stdexcept>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/serial/Registry.h"

namespace engine {
namespace {

// Every collider shares these; the explicit types let a derived builder take base members.
template <typename T>
void ColliderFields(TypeBuilder<T>& type) {
  // The template keyword is required because type depends on T; without it the compiler reads the
  // angle bracket as less-than.
  type.template Field<glm::vec3>("center", &T::center);
  type.template Field<bool>("isTrigger", &T::isTrigger);
}

}  // namespace

void RegisterPhysicsTypes(Registry& registry) {
  registry.RegisterComponent<BoxCollider>("BoxCollider", [](TypeBuilder<BoxCollider>& type) {
    ColliderFields(type);
    type.Field("size", &BoxCollider::size);
  });
  registry.RegisterComponent<SphereCollider>("SphereCollider",
                                             [](TypeBuilder<SphereCollider>& type) {
                                               ColliderFields(type);
                                               type.Field("radius", &SphereCollider::radius);
                                             });
  registry.RegisterComponent<CapsuleCollider>(
      "CapsuleCollider", [](TypeBuilder<CapsuleCollider>& type) {
        ColliderFields(type);
        type.Field("radius", &CapsuleCollider::radius);
        type.Field("height", &CapsuleCollider::height);
        type.Field("direction", &CapsuleCollider::direction);
      });
  registry.RegisterComponent<Rigidbody>("Rigidbody", [](TypeBuilder<Rigidbody>& type) {
    // The setter asks MassProblem first and throws when it returns any text, so SetMass never runs
    // for a refused value and the body keeps the mass it had.
    type.Field("mass", &Rigidbody::Mass, [](Rigidbody& body, float mass) {
      // Thrown rather than logged, so the document's one error line gives the reason.
      if (std::string problem = Rigidbody::MassProblem(mass); !problem.empty()) {
        throw std::invalid_argument(std::move(problem));
      }
      body.SetMass(mass);
    });
    type.Field("drag", &Rigidbody::drag);
    type.Field("angularDrag", &Rigidbody::angularDrag);
    type.Field("useGravity", &Rigidbody::useGravity);
    type.Field("isKinematic", &Rigidbody::isKinematic);
  });
}

}  // namespace engine

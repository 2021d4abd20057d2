/*
 * Gathers the rigid bodies below the object on the first frame, so that Explosion can later throw
 * them outward from its position.
 */
#include "game/activities/Melon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serial/TypeBuilder.h"

void Melon::OnFirstFrame() {
  rbList.clear();
  for (engine::Rigidbody* body : gameObject()->GetComponentsInChildren<engine::Rigidbody>())
    rbList.emplace_back(body);
}

void Melon::Explosion() {
  const glm::vec3 centre = transform()->position();
  for (const engine::Ref<engine::Rigidbody>& body : rbList) {
    if (splashVFX) splashVFX->SetActive(true);
    // A body may have been destroyed since it was collected.
    if (!body) continue;
    // Forces do not move a kinematic body, so this comes first.
    body->isKinematic = false;
    body->AddExplosionForce(force, centre, radius);
  }
}

void Melon::Describe(engine::TypeBuilder<Melon>& type) {
  type.Field("force", &Melon::force);
  type.Field("radius", &Melon::radius);
  type.Field("splashVFX", &Melon::splashVFX);
}

/*
 * Compares the object's own flag with the shared player configuration once, and switches the whole
 * object on or off to match.
 */
#include "game/core/ABTestDisable.h"

#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"
#include "game/core/GameManager.h"

void ABTestDisable::Describe(engine::TypeBuilder<ABTestDisable>& type) {
  type.Field("slingshot", &ABTestDisable::slingshot);
}

void ABTestDisable::OnFirstFrame() {
  gameObject()->SetActive(GameManager::playerConfig.slingshotInput == slingshot);
}

/*
 * Binds a model's four references to the field names they are serialized under, so changing a
 * string here breaks existing data.
 */
#include "game/skaters/PlayerModelRef.h"

#include "engine/serial/TypeBuilder.h"
#include "game/skaters/AnimEvents.h"

void PlayerModelRef::Describe(engine::TypeBuilder<PlayerModelRef>& type) {
  type.Field("anim", &PlayerModelRef::anim);
  type.Field("endTrailVFX", &PlayerModelRef::endTrailVFX);
  type.Field("animEvents", &PlayerModelRef::animEvents);
  type.Field("hipsParent", &PlayerModelRef::hipsParent);
}

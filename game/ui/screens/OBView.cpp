/*
 * Registers the overlay's list of hands under its field name.
 */
#include "game/ui/screens/OBView.h"

#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"

void OBView::Describe(engine::TypeBuilder<OBView>& type) {
  type.Field("hands", &OBView::hands);
}

/*
 * Registers the gem text reference under its field name.
 */
#include "game/ui/screens/TopBarView.h"

#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Text.h"

void TopBarView::Describe(engine::TypeBuilder<TopBarView>& type) {
  type.Field("gemText", &TopBarView::gemText);
}

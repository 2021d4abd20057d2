/*
 * Registers the four references of the flag panel with the type builder, under the same names as
 * the members they fill.
 */
#include "game/ui/screens/FlagSelectorView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"

void FlagSelectorView::Describe(engine::TypeBuilder<FlagSelectorView>& type) {
  type.Field("holder", &FlagSelectorView::holder);
  type.Field("flagHolder", &FlagSelectorView::flagHolder);
  type.Field("openMenuBtn", &FlagSelectorView::openMenuBtn);
  type.Field("closeBtn", &FlagSelectorView::closeBtn);
}

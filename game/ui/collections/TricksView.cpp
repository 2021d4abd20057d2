/*
 * Binds the trick grid's holder to its field name, after DescribeCollection handles the shared
 * base.
 */
#include "game/ui/collections/TricksView.h"

#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void TricksView::Describe(engine::TypeBuilder<TricksView>& type) {
  DescribeCollection(type);
  type.Field("tricksHolder", &TricksView::tricksHolder);
}

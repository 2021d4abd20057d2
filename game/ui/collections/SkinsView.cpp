/*
 * Binds the skins menu's character buttons and grid holder to their field names, after
 * DescribeCollection has handled the shared base.
 */
#include "game/ui/collections/SkinsView.h"

#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void SkinsView::Describe(engine::TypeBuilder<SkinsView>& type) {
  DescribeCollection(type);
  type.Field("prevChar", &SkinsView::prevChar);
  type.Field("nextChar", &SkinsView::nextChar);
  type.Field("skinsHolder", &SkinsView::skinsHolder);
}

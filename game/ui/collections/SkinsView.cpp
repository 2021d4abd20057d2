#include "game/ui/collections/SkinsView.h"

#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void SkinsView::Describe(engine::TypeBuilder<SkinsView>& type) {
  type.Field("backBtn", &SkinsView::backBtn);
  type.Field("startBtn", &SkinsView::startBtn);
  type.Field("buyBtn", &SkinsView::buyBtn);
  type.Field("prevChar", &SkinsView::prevChar);
  type.Field("nextChar", &SkinsView::nextChar);
  type.Field("moreGems", &SkinsView::moreGems);
  type.Field("coins", &SkinsView::coins);
  type.Field("price", &SkinsView::price);
  type.Field("selectedSkinName", &SkinsView::selectedSkinName);
  type.Field("selectedSkinDescription", &SkinsView::selectedSkinDescription);
  type.Field("skinsHolder", &SkinsView::skinsHolder);
  type.Field("spawnLocation", &SkinsView::spawnLocation);
  type.Field("adIcon", &SkinsView::adIcon);
}

/*
 * Holds the widget references common to the collection menus and describes them once for the
 * derived views. CollectionController reads these fields and tests its buttons and coins text
 * before use, so a menu may leave those out. A derived view passes its own TypeBuilder to
 * DescribeCollection to include the shared fields in its description.
 */
#pragma once

#include "engine/core/Ref.h"
#include "engine/serial/TypeBuilder.h"
#include "game/ui/View.h"

namespace engine {
// Forward declarations suffice because this header just stores references and returns pointers;
// code that calls into a widget needs its full header.
class GameObject;
}  // namespace engine
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

// The widgets the skins and the tricks menus share: the way back and into a level, buying,
// the gem gift, the balance, and the skater previewed with its name.
class CollectionView : public View {
 public:
  engine::Ref<engine::ui::Button> backBtn;
  // CollectionController::ShowPurchase shows one of startBtn and buyBtn at a time: start for an
  // owned item, buy otherwise.
  engine::Ref<engine::ui::Button> startBtn;
  engine::Ref<engine::ui::Button> buyBtn;
  engine::Ref<engine::ui::Button> moreGems;
  // Written by the controller from the wallet balance, including on each UpdatedWallet record.
  engine::Ref<engine::ui::Text> coins;
  engine::Ref<engine::ui::Text> price;
  engine::Ref<engine::ui::Text> selectedSkinName;
  engine::Ref<engine::ui::Text> selectedSkinDescription;
  engine::Ref<engine::GameObject> spawnLocation;
  engine::Ref<engine::GameObject> adIcon;

  engine::ui::Button* BackBtn() const { return backBtn.Get(); }
  engine::ui::Button* StartBtn() const { return startBtn.Get(); }
  engine::ui::Button* BuyBtn() const { return buyBtn.Get(); }
  engine::ui::Button* MoreGems() const { return moreGems.Get(); }
  engine::ui::Text* Coins() const { return coins.Get(); }
  engine::ui::Text* Price() const { return price.Get(); }
  engine::ui::Text* SelectedSkinName() const { return selectedSkinName.Get(); }
  engine::ui::Text* SelectedSkinDescription() const { return selectedSkinDescription.Get(); }
  engine::GameObject* SpawnLocation() const { return spawnLocation.Get(); }
  engine::GameObject* AdIcon() const { return adIcon.Get(); }

 protected:
  // V must derive from CollectionView, or the member pointer casts in Field will not compile.
  template <typename V>
  static void DescribeCollection(engine::TypeBuilder<V>& type) {
    Field(type, "backBtn", &CollectionView::backBtn);
    Field(type, "startBtn", &CollectionView::startBtn);
    Field(type, "buyBtn", &CollectionView::buyBtn);
    Field(type, "moreGems", &CollectionView::moreGems);
    Field(type, "coins", &CollectionView::coins);
    Field(type, "price", &CollectionView::price);
    Field(type, "selectedSkinName", &CollectionView::selectedSkinName);
    Field(type, "selectedSkinDescription", &CollectionView::selectedSkinDescription);
    Field(type, "spawnLocation", &CollectionView::spawnLocation);
    Field(type, "adIcon", &CollectionView::adIcon);
  }

 private:
  // Converts a pointer to a CollectionView member into a pointer to a member of V, so that the
  // builder for V receives its own type.
  template <typename V, typename M>
  static void Field(engine::TypeBuilder<V>& type, const char* name, M CollectionView::*member) {
    type.Field(name, static_cast<M V::*>(member));
  }
};

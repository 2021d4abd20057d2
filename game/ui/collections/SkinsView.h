#pragma once

#include "engine/core/Ref.h"
#include "game/ui/View.h"

namespace engine {
class GameObject;
template <typename T>
class TypeBuilder;
}  // namespace engine
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

// The skins menu's widgets.
class SkinsView : public View {
 public:
  engine::Ref<engine::ui::Button> backBtn;
  engine::Ref<engine::ui::Button> startBtn;
  engine::Ref<engine::ui::Button> buyBtn;
  engine::Ref<engine::ui::Button> prevChar;
  engine::Ref<engine::ui::Button> nextChar;
  engine::Ref<engine::ui::Button> moreGems;
  engine::Ref<engine::ui::Text> coins;
  engine::Ref<engine::ui::Text> price;
  engine::Ref<engine::ui::Text> selectedSkinName;
  engine::Ref<engine::ui::Text> selectedSkinDescription;
  engine::Ref<engine::GameObject> skinsHolder;
  engine::Ref<engine::GameObject> spawnLocation;
  engine::Ref<engine::GameObject> adIcon;

  engine::ui::Button* BackBtn() const { return backBtn.Get(); }
  engine::ui::Button* StartBtn() const { return startBtn.Get(); }
  engine::ui::Button* BuyBtn() const { return buyBtn.Get(); }
  engine::ui::Button* PrevChar() const { return prevChar.Get(); }
  engine::ui::Button* NextChar() const { return nextChar.Get(); }
  engine::ui::Button* MoreGems() const { return moreGems.Get(); }
  engine::ui::Text* Coins() const { return coins.Get(); }
  engine::ui::Text* Price() const { return price.Get(); }
  engine::ui::Text* SelectedSkinName() const { return selectedSkinName.Get(); }
  engine::ui::Text* SelectedSkinDescription() const { return selectedSkinDescription.Get(); }
  engine::GameObject* SkinsHolder() const { return skinsHolder.Get(); }
  engine::GameObject* SpawnLocation() const { return spawnLocation.Get(); }
  engine::GameObject* AdIcon() const { return adIcon.Get(); }

  static void Describe(engine::TypeBuilder<SkinsView>& type);
};

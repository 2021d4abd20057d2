/*
 * Holds references to the widgets of the unlock screen and adds no behaviour of its own; the
 * controller decides what is shown, filled and clickable.
 */
#pragma once

#include "engine/core/Ref.h"
#include "game/ui/View.h"

namespace engine {
class GameObject;
class Transform;
template <typename T>
class TypeBuilder;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

// The unlock reward screen's widgets: the offered skin or trick, the preview's turntable, the
// claim and the way out.
class SkinUnlockView : public View {
 public:
  // The name and description are switched on for a skin offer and off for a trick offer.
  engine::Ref<engine::ui::Text> skinName;
  engine::Ref<engine::ui::Text> skinDescription;
  engine::Ref<engine::Transform> spawnLocation;
  engine::Ref<engine::ui::Button> unlockBtn;
  // Hidden until the first reward has been claimed, so that the first offer cannot be declined.
  engine::Ref<engine::ui::Button> continueBtn;
  engine::Ref<engine::GameObject> adIcon;
  // The counterpart of the skin texts: on for a trick, off for a skin.
  engine::Ref<engine::GameObject> trickArea;
  engine::Ref<engine::ui::Text> trickName;
  engine::Ref<engine::ui::Image> trickIcon;
  engine::Ref<engine::ui::Text> unlockText;

  // The accessors hand out plain pointers that the view does not give away; check them for null
  // before use.
  engine::ui::Text* SkinName() const { return skinName.Get(); }
  engine::ui::Text* SkinDescription() const { return skinDescription.Get(); }
  engine::Transform* SpawnLocation() const { return spawnLocation.Get(); }
  engine::ui::Button* UnlockBtn() const { return unlockBtn.Get(); }
  engine::ui::Button* ContinueBtn() const { return continueBtn.Get(); }
  engine::GameObject* AdIcon() const { return adIcon.Get(); }
  engine::GameObject* TrickArea() const { return trickArea.Get(); }
  engine::ui::Text* TrickName() const { return trickName.Get(); }
  engine::ui::Image* TrickIcon() const { return trickIcon.Get(); }
  engine::ui::Text* UnlockText() const { return unlockText.Get(); }

  static void Describe(engine::TypeBuilder<SkinUnlockView>& type);
};

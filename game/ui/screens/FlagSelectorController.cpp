/*
 * Turns the config's flag sprites into buttons under the panel's holder and keeps the stored flag
 * name and the menu button's picture in step. At start the stored name is resolved to a sprite
 * through the config; a press goes the other way, from sprite to asset name to the prefs. Whether
 * the panel is open is nothing more than the active state of its holder object.
 */
#include "game/ui/screens/FlagSelectorController.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/Template.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/PrefsManager.h"
#include "game/ui/collections/FlagsConfig.h"
#include "game/ui/screens/FlagSelectorView.h"

using GameSystem::PrefsManager;

namespace {

// Null when the button's object carries no Image; both callers then leave the picture alone.
engine::ui::Image* ImageOf(engine::ui::Button& button) {
  return button.gameObject()->GetComponent<engine::ui::Image>();
}

}  // namespace

void FlagSelectorController::Describe(engine::TypeBuilder<FlagSelectorController>& type) {
  type.Field("view", &FlagSelectorController::view);
  type.Field("flagBtnTemplate", &FlagSelectorController::flagBtnTemplate);
  type.Field("flagsConfig", &FlagSelectorController::flagsConfig);
}

void FlagSelectorController::OnFirstFrame() {
  if (!view) throw std::runtime_error(TypeName() + ": view is not set");
  if (!flagsConfig) throw std::runtime_error(TypeName() + ": flagsConfig is not set");
  FlagSelectorView& panel = *view;
  if (panel.closeBtn) {
    panel.closeBtn->onClick.AddListener([this] {
      if (view && view->holder) view->holder->SetActive(false);
    });
  }
  if (panel.openMenuBtn) {
    panel.openMenuBtn->onClick.AddListener([this] {
      if (view && view->holder) view->holder->SetActive(true);
    });
  }
  // Done before the flagHolder check, so a panel with no place for flag buttons still shows the
  // chosen flag.
  ShowOnMenuButton(flagsConfig->ChosenFlag(PrefsManager::Flag()));
  if (!panel.flagHolder) return;
  if (!flagBtnTemplate) throw std::runtime_error(TypeName() + ": flagBtnTemplate is not set");
  for (const engine::Ref<engine::ui::Sprite>& flag : flagsConfig->flagSprites) {
    if (!flag) continue;
    engine::GameObject* made = engine::Instantiate(*flagBtnTemplate, panel.flagHolder.Get());
    auto* button = made->GetComponent<engine::ui::Button>();
    if (button == nullptr) {
      throw std::runtime_error(TypeName() + ": the flag button template has no Button");
    }
    if (engine::ui::Image* image = ImageOf(*button)) image->sprite = flag;
    // The listener keeps a bare pointer, so the sprite must stay loaded for as long as the button
    // can be pressed.
    engine::ui::Sprite* picture = flag.Get();
    button->onClick.AddListener([this, picture] { Choose(*picture); });
  }
}

void FlagSelectorController::ShowOnMenuButton(engine::ui::Sprite* flag) const {
  if (!view || !view->openMenuBtn) return;
  if (engine::ui::Image* image = ImageOf(*view->openMenuBtn))
    image->sprite = engine::Ref<engine::ui::Sprite>(flag);
}

void FlagSelectorController::Choose(engine::ui::Sprite& flag) {
  // The asset name is stored, not the position in flagSprites.
  PrefsManager::SetFlag(FlagsConfig::AssetName(flag));
  ShowOnMenuButton(&flag);
  if (view && view->holder) view->holder->SetActive(false);
}

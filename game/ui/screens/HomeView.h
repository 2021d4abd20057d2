/*
 * Holds the home screen's widgets and hands them out as plain pointers, null where a reference is
 * unset; HomeViewController does the wiring.
 */
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/ui/View.h"

namespace engine {
class GameObject;
template <typename T>
class TypeBuilder;
}  // namespace engine
namespace engine::ui {
class Button;
class InputField;
class Text;
}  // namespace engine::ui

class UpgradeButton;

// The home screen's widgets. The menu buttons are optional: a screen without a menu leaves
// them out.
class HomeView : public View {
 public:
  engine::Ref<engine::ui::Button> startBtn;
  engine::Ref<engine::ui::Button> skinsBtn;
  engine::Ref<engine::ui::Button> tricksBtn;
  engine::Ref<engine::ui::Button> rankingsBtn;
  // Entries may be empty. A click is wired only where a Button sits on the same object as the
  // UpgradeButton.
  std::vector<engine::Ref<UpgradeButton>> upgradeButtons;
  // Marker switched on and off to match PrefsManager::NewSkin().
  engine::Ref<engine::GameObject> newSkin;
  // Shows the stored name, or a default when none is stored; the end of an edit saves the new one.
  engine::Ref<engine::ui::InputField> nameInput;
  // Shows the number of completed levels plus one.
  engine::Ref<engine::ui::Text> levelNumber;

  engine::ui::Button* StartBtn() const { return startBtn.Get(); }
  engine::ui::Button* SkinsBtn() const { return skinsBtn.Get(); }
  engine::ui::Button* TricksBtn() const { return tricksBtn.Get(); }
  engine::ui::Button* RankingsBtn() const { return rankingsBtn.Get(); }
  const std::vector<engine::Ref<UpgradeButton>>& UpgradeButtons() const { return upgradeButtons; }
  engine::GameObject* NewSkin() const { return newSkin.Get(); }
  engine::ui::InputField* NameInput() const { return nameInput.Get(); }
  engine::ui::Text* LevelNumber() const { return levelNumber.Get(); }

  static void Describe(engine::TypeBuilder<HomeView>& type);
};

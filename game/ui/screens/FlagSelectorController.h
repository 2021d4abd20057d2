#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Template;
template <typename T>
class TypeBuilder;
}  // namespace engine
namespace engine::ui {
class Button;
class Sprite;
}  // namespace engine::ui

class FlagsConfig;
class FlagSelectorView;

// Lets the player pick the flag shown beside their name in the leaderboard. Not one of the
// managed screens: it wires itself on its first frame and builds its flag buttons once.
class FlagSelectorController : public engine::Component {
 public:
  engine::Ref<FlagSelectorView> view;
  engine::Ref<engine::Template> flagBtnTemplate;
  engine::Ref<FlagsConfig> flagsConfig;

  void OnFirstFrame() override;

  static void Describe(engine::TypeBuilder<FlagSelectorController>& type);

 private:
  void ShowOnMenuButton(engine::ui::Sprite* flag) const;
  void Choose(engine::ui::Sprite& flag);
};

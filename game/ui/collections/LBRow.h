#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
template <typename T>
class TypeBuilder;
}  // namespace engine
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// One row of the leaderboard: rank, flag, name and score, and the marker of the player's row.
class LBRow : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> txtRank;
  engine::Ref<engine::ui::Text> txtName;
  engine::Ref<engine::ui::Text> txtScore;
  engine::Ref<engine::ui::Image> flag;
  engine::Ref<engine::ui::Image> playerRowIndicator;

  engine::ui::Text* TxtRank() const { return txtRank.Get(); }
  engine::ui::Text* TxtName() const { return txtName.Get(); }
  engine::ui::Text* TxtScore() const { return txtScore.Get(); }
  engine::ui::Image* Flag() const { return flag.Get(); }
  engine::ui::Image* PlayerRowIndicator() const { return playerRowIndicator.Get(); }

  static void Describe(engine::TypeBuilder<LBRow>& type);
};

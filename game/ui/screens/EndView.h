/*
 * Holds the widgets of the end-of-level screen and gives access to them, without logic of its own.
 * EndViewController fills the labels, switches the objects and listens to the buttons.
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
class Image;
class Text;
}  // namespace engine::ui

// The end-of-level screen's widgets.
class EndView : public View {
 public:
  // Skips the multiplied payout. It is hidden as the screen opens and comes back after a delay
  // when claiming needs a video.
  engine::Ref<engine::ui::Button> nextBtn;
  engine::Ref<engine::GameObject> confettiObj;
  engine::Ref<engine::ui::Text> scoreTxt;
  engine::Ref<engine::ui::Text> levelTxt;
  engine::Ref<engine::ui::Button> claimBtn;
  // Its fill amount runs from 0 to 1; a full bar leads to the unlock offer.
  engine::Ref<engine::ui::Image> progressSlider;
  engine::Ref<engine::ui::Text> totalCoin;
  // These labels all count up to the same number, the gems collected in the level.
  std::vector<engine::Ref<engine::ui::Text>> earnedCoin;
  engine::Ref<engine::ui::Text> adMultiplier;
  // Shows the gems times the multiplier, which is what a claim pays.
  engine::Ref<engine::ui::Text> adReward;
  engine::Ref<engine::GameObject> adIcon;
  engine::Ref<engine::GameObject> slider;
  engine::Ref<engine::GameObject> scoreObjects;

  engine::ui::Button* NextBtn() const { return nextBtn.Get(); }
  engine::GameObject* ConfettiObj() const { return confettiObj.Get(); }
  engine::ui::Text* ScoreTxt() const { return scoreTxt.Get(); }
  engine::ui::Text* LevelTxt() const { return levelTxt.Get(); }
  engine::ui::Button* ClaimBtn() const { return claimBtn.Get(); }
  engine::ui::Image* ProgressSlider() const { return progressSlider.Get(); }
  engine::ui::Text* TotalCoin() const { return totalCoin.Get(); }
  const std::vector<engine::Ref<engine::ui::Text>>& EarnedCoin() const { return earnedCoin; }
  engine::ui::Text* ADMultiplier() const { return adMultiplier.Get(); }
  engine::ui::Text* ADReward() const { return adReward.Get(); }
  engine::GameObject* AdIcon() const { return adIcon.Get(); }
  engine::GameObject* Slider() const { return slider.Get(); }
  engine::GameObject* ScoreObjects() const { return scoreObjects.Get(); }

  static void Describe(engine::TypeBuilder<EndView>& type);
};

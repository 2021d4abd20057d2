/*
 * Binds the end screen's widget references to the names its serialized data uses. The names are
 * spelled out apart from the members, so renaming a member alone does not change the data.
 * EndViewController tests the references before use, so an unset widget is skipped.
 */
#include "game/ui/screens/EndView.h"

#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void EndView::Describe(engine::TypeBuilder<EndView>& type) {
  type.Field("nextBtn", &EndView::nextBtn);
  type.Field("confettiObj", &EndView::confettiObj);
  type.Field("scoreTxt", &EndView::scoreTxt);
  type.Field("levelTxt", &EndView::levelTxt);
  type.Field("claimBtn", &EndView::claimBtn);
  type.Field("progressSlider", &EndView::progressSlider);
  type.Field("totalCoin", &EndView::totalCoin);
  type.Field("earnedCoin", &EndView::earnedCoin);
  type.Field("adMultiplier", &EndView::adMultiplier);
  type.Field("adReward", &EndView::adReward);
  type.Field("adIcon", &EndView::adIcon);
  type.Field("slider", &EndView::slider);
  type.Field("scoreObjects", &EndView::scoreObjects);
}

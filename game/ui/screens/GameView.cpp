/*
 * Registers the HUD's widget references with the type builder, under the names of their members.
 */
#include "game/ui/screens/GameView.h"

#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/serial/Template.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void GameView::Describe(engine::TypeBuilder<GameView>& type) {
  // The order of this list matters: GameViewController publishes a button's position in it as the
  // move index, and its kJumpButton picks the entry at position 1.
  type.Field("figureBtns", &GameView::figureBtns);
  type.Field("reactionTxt", &GameView::reactionTxt);
  type.Field("reactionIcon", &GameView::reactionIcon);
  type.Field("tapTxt", &GameView::tapTxt);
  type.Field("cameraFlashAnim", &GameView::cameraFlashAnim);
  type.Field("barImg", &GameView::barImg);
  type.Field("gemSwarm", &GameView::gemSwarm);
  type.Field("gemGrantVFX", &GameView::gemGrantVFX);
  type.Field("uiCam", &GameView::uiCam);
  type.Field("tabText", &GameView::tabText);
  type.Field("tab", &GameView::tab);
}

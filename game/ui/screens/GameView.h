#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/ui/View.h"

namespace engine {
class Animator;
class Camera;
class GameObject;
class Template;
template <typename T>
class TypeBuilder;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

// The in-game HUD's widgets.
class GameView : public View {
 public:
  // Button i asks for move i: 0 spin, 1 jump, 2 crouch.
  std::vector<engine::Ref<engine::ui::Button>> figureBtns;
  engine::Ref<engine::ui::Text> reactionTxt;    // with an animator on its object
  engine::Ref<engine::ui::Image> reactionIcon;  // below the text, so it moves and fades with it
  engine::Ref<engine::ui::Text> tapTxt;         // with an animator on its object
  engine::Ref<engine::Animator> cameraFlashAnim;
  engine::Ref<engine::ui::Image> barImg;
  engine::Ref<engine::GameObject> gemSwarm;
  engine::Ref<engine::Template> gemGrantVFX;
  engine::Ref<engine::Camera> uiCam;
  engine::Ref<engine::ui::Text> tabText;
  // Slides along the bar; its parent's width is the bar's length.
  engine::Ref<engine::ui::RectTransform> tab;

  const std::vector<engine::Ref<engine::ui::Button>>& FigureBtns() const { return figureBtns; }
  engine::ui::Text* ReactionTxt() const { return reactionTxt.Get(); }
  engine::ui::Text* TapTxt() const { return tapTxt.Get(); }
  engine::Animator* CameraFlashAnim() const { return cameraFlashAnim.Get(); }
  engine::ui::Image* BarImg() const { return barImg.Get(); }
  engine::GameObject* GemSwarm() const { return gemSwarm.Get(); }
  engine::Template* GemGrantVFX() const { return gemGrantVFX.Get(); }
  engine::Camera* UICam() const { return uiCam.Get(); }
  engine::ui::Text* TabText() const { return tabText.Get(); }
  engine::ui::RectTransform* Tab() const { return tab.Get(); }

  static void Describe(engine::TypeBuilder<GameView>& type);
};

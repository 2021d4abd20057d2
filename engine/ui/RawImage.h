#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Camera;
class RenderTexture;
class Texture2D;
template <typename T>
class TypeBuilder;
}  // namespace engine

namespace engine::ui {

// A texture drawn as it is: a picture made in code, or what a camera sees. With a camera, the
// camera draws into a texture the size of this element on screen times the quality preset's
// render scale (made when the camera has none), which is how a 3D model is previewed inside a
// menu.
class RawImage final : public Graphic {
 public:
  Ref<Camera> camera;
  std::shared_ptr<Texture2D> texture;
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
  // Lets what is behind show where the picture is see-through: a camera that clears to a
  // colour of alpha 0 puts a model over the menu's own backdrop. Off, the picture is opaque
  // (what a camera writes to alpha is not always meant as coverage).
  bool transparent = false;

  static void Describe(TypeBuilder<RawImage>& type);

  // What is drawn: the camera's target, else the texture; nullptr when neither.
  const Object* Source() const;

  void OnLateUpdate() override;
  void Populate(UiMesh& mesh, const Rect& box) override;

 private:
  std::shared_ptr<RenderTexture> made_;
};

}  // namespace engine::ui

#include "engine/ui/RawImage.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"

namespace engine::ui {

void RawImage::Describe(TypeBuilder<RawImage>& type) {
  DescribeGraphic<RawImage>(type);
  type.Field("camera", &RawImage::camera);
  type.Field("transparent", &RawImage::transparent);
}

const Object* RawImage::Source() const {
  if (camera && camera->targetTexture) return camera->targetTexture.Get();
  return texture.get();
}

void RawImage::OnLateUpdate() {
  // The camera's picture follows the size the element has on screen, so it stays sharp, at the
  // share of it the preset draws the 3D scene at: a model shown in a menu costs what the same
  // model costs in the world, and looks as sharp.
  if (!camera) return;
  if (camera->targetTexture && camera->targetTexture.Get() != made_.get()) return;
  const RectTransform* box = rectTransform();
  const Canvas* canvas = GetComponentInParent<Canvas>();
  if (box == nullptr || canvas == nullptr) return;
  const glm::vec2 pixels =
      box->rect().Size() * canvas->ScaleFactor() * QualitySettings::PresetRenderScale();
  const int width = std::max(1, static_cast<int>(std::lround(pixels.x)));
  const int height = std::max(1, static_cast<int>(std::lround(pixels.y)));
  if (!made_) {
    made_ = std::make_shared<RenderTexture>(width, height, Name() + " picture");
    camera->targetTexture.Reset(made_.get());
  } else if (made_->Width() != width || made_->Height() != height) {
    made_->SetSize(width, height);
  }
}

void RawImage::Populate(UiMesh& mesh, const Rect& box) {
  const Object* source = Source();
  if (source == nullptr) return;
  mesh.UseTexture(source);
  // Render targets come out of the GPU bottom row first, like texture coordinates.
  mesh.Quad(box, uvRect, DrawColor(), transparent ? UiFill::ExternalBlended : UiFill::External);
}

}  // namespace engine::ui

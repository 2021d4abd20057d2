#include "engine/ui/UiFrame.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"

namespace engine::ui {
namespace {

Rect BoundsOf(const glm::mat3& toScreen, const Rect& box) {
  const glm::vec2 corners[4] = {
      box.Min(), {box.x + box.width, box.y}, box.Max(), {box.x, box.y + box.height}};
  glm::vec2 low(1e30f), high(-1e30f);
  for (glm::vec2 corner : corners) {
    const glm::vec2 p = Affine::Apply(toScreen, corner);
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  return Rect::MinMax(low, high);
}

constexpr Rect kUnclipped{-1e9f, -1e9f, 2e9f, 2e9f};

}  // namespace

void UiFrame::Update() {
  elements_.clear();
  for (Canvas* canvas : Canvas::All()) {
    canvas->Refresh();
    GameObject* root = canvas->gameObject();
    const float scale = canvas->ScaleFactor();
    Visit(*root, *canvas, Affine::Scale({scale, scale}), Rect{}, kUnclipped);
  }
}

void UiFrame::Visit(GameObject& object, Canvas& canvas, const glm::mat3& parentToScreen,
                    const Rect& parentBox, const Rect& clip) {
  RectTransform* self = object.GetComponent<RectTransform>();
  if (self == nullptr) return;  // not part of the user interface: nor is anything below it

  LayoutGroup* group = nullptr;
  bool masks = false;
  std::vector<Graphic*> graphics;
  for (const auto& component : object.Components()) {
    if (!component->IsActiveAndEnabled()) continue;
    if (auto* graphic = dynamic_cast<Graphic*>(component.get())) {
      graphics.push_back(graphic);
    } else if (auto* layout = dynamic_cast<LayoutGroup*>(component.get())) {
      group = group != nullptr ? group : layout;
    } else if (dynamic_cast<RectMask2D*>(component.get()) != nullptr) {
      masks = true;
    }
  }
  // A group may resize its own element to its content before the box is read.
  if (group != nullptr) group->Arrange(*self);

  const Rect box = self->RectIn(parentBox);
  const glm::mat3 toScreen = parentToScreen * self->LocalMatrixIn(parentBox);
  const Rect bounds = BoundsOf(toScreen, box);
  const Rect inner = masks ? clip.Intersect(bounds) : clip;
  for (Graphic* graphic : graphics) {
    UiElement element;
    element.graphic = graphic;
    element.canvas = &canvas;
    element.toScreen = toScreen;
    element.box = box;
    element.screenBounds = bounds;
    element.clip = clip;
    element.visible = clip.width > 0.0f && clip.height > 0.0f && clip.Overlaps(bounds);
    elements_.push_back(element);
  }
  const size_t count = object.ChildCount();
  for (size_t i = 0; i < count; ++i) {
    GameObject* child = object.Child(i);
    if (child->ActiveInHierarchy()) Visit(*child, canvas, toScreen, box, inner);
  }
}

size_t UiFrame::BuildMesh(UiMesh& mesh) const {
  size_t drawn = 0;
  for (const UiElement& element : elements_) {
    if (!element.visible) continue;
    mesh.toScreen = element.toScreen;
    mesh.clip = element.clip;
    element.graphic->Populate(mesh, element.box);
    ++drawn;
  }
  return drawn;
}

std::vector<const UiElement*> UiFrame::RaycastAll(glm::vec2 screen) const {
  std::vector<const UiElement*> hits;
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    const UiElement& element = *it;
    if (!element.graphic->raycastTarget || !element.clip.Contains(screen)) continue;
    if (!element.screenBounds.Contains(screen)) continue;
    const glm::vec2 local = Affine::Apply(glm::inverse(element.toScreen), screen);
    if (element.graphic->Hits(local, element.box)) hits.push_back(&element);
  }
  return hits;
}

const UiElement* UiFrame::Raycast(glm::vec2 screen) const {
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    const UiElement& element = *it;
    if (!element.graphic->raycastTarget || !element.clip.Contains(screen)) continue;
    if (!element.screenBounds.Contains(screen)) continue;
    const glm::vec2 local = Affine::Apply(glm::inverse(element.toScreen), screen);
    if (element.graphic->Hits(local, element.box)) return &element;
  }
  return nullptr;
}

}  // namespace engine::ui

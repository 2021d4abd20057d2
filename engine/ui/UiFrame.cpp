#include "engine/ui/UiFrame.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"

namespace engine::ui {
namespace {

// The map is affine, so the box's centre maps to the bounds' centre and each axis of the
// bounds reaches as far as the mapped half-extents do together.
[[gnu::always_inline]] inline Rect BoundsOf(const glm::mat3& toScreen, const Rect& box) {
  const glm::vec2 half = glm::abs(box.Size()) * 0.5f;
  const glm::vec2 centre = Affine::Apply(toScreen, box.Center());
  const glm::vec2 reach =
      glm::abs(glm::vec2(toScreen[0])) * half.x + glm::abs(glm::vec2(toScreen[1])) * half.y;
  return Rect::MinMax(centre - reach, centre + reach);
}

}  // namespace

void UiFrame::Update() {
  elements_.clear();
  // Skipping masked-away content trusts what it covered when last placed, which holds while no
  // component anywhere came or went (a badge added to a hidden row): else one whole walk.
  const uint64_t liveChanges = Component::LiveChanges();
  skipHidden_ = liveChanges == placedAtLiveChanges_;
  placedAtLiveChanges_ = liveChanges;
  Canvas::AllInto(canvases_);
  // The screen is the outermost mask: a screen parked beside it (moved away rather than switched
  // off, so that it keeps its state) costs one check a frame, as masked-away rows do.
  screen_ = {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  const Rect screen{0.0f, 0.0f, screen_.x, screen_.y};
  for (Canvas* canvas : canvases_) {
    canvas->Refresh();
    GameObject* root = canvas->gameObject();
    const float scale = canvas->ScaleFactor();
    Visit(*root, *canvas, Affine::Scale({scale, scale}), Rect{}, screen);
  }
}

std::optional<Rect> UiFrame::Visit(GameObject& object, Canvas& canvas,
                                   const glm::mat3& parentToScreen, const Rect& parentBox,
                                   const Rect& clip) {
  RectTransform* self = object.GetComponent<RectTransform>();
  if (self == nullptr) return std::nullopt;  // not part of the user interface, nor is below

  const glm::mat3 local = self->LocalMatrixIn(parentBox);
  // An element that lies wholly outside its mask (or the screen), with all that its children
  // covered when last placed, is skipped whole: a 300-row list costs the rows in view. Nothing
  // of it could be drawn or hit; its layout is brought up to date when it comes back in.
  // (Bounds taken in the parent's space first are a little wider under rotation: never too
  // small.) What code moves inside a skipped element shows once the element is in view again or
  // the next whole walk runs.
  if (skipHidden_ && self->ChildrenCover()) {
    const Rect covered = BoundsOf(local, self->RectIn(parentBox).Union(*self->ChildrenCover()));
    if (!clip.Overlaps(BoundsOf(parentToScreen, covered))) return covered;
  }
  const glm::mat3 toScreen = parentToScreen * local;

  // A group may resize its own element to its content before the box is read.
  if (LayoutGroup* group = object.GetLiveComponent<LayoutGroup>()) group->Arrange(*self, parentBox);
  const bool masks = object.GetLiveComponent<RectMask2D>() != nullptr;

  const Rect box = self->RectIn(parentBox);
  const Rect bounds = BoundsOf(toScreen, box);
  const Rect inner = masks ? clip.Intersect(bounds) : clip;
  const bool visible = clip.width > 0.0f && clip.height > 0.0f && clip.Overlaps(bounds);
  const auto graphics = object.ComponentsOf<Graphic>();
  for (size_t i = 0; i < graphics.size(); ++i) {
    if (!graphics.ComponentAt(i)->IsActiveAndEnabled()) continue;
    UiElement& element = elements_.emplace_back();
    element.graphic = graphics[i];
    element.canvas = &canvas;
    element.toScreen = toScreen;
    element.box = box;
    element.screenBounds = bounds;
    element.clip = clip;
    element.visible = visible;
  }
  std::optional<Rect> cover;
  const Transform& node = *object.transform();
  const size_t count = node.ChildCount();
  for (size_t i = 0; i < count; ++i) {
    GameObject* child = node.ChildObject(i);
    if (!child->ActiveInHierarchy()) continue;
    if (const std::optional<Rect> below = Visit(*child, canvas, toScreen, box, inner)) {
      cover = cover ? cover->Union(*below) : *below;
    }
  }
  self->SetChildrenCover(cover.value_or(box));
  return BoundsOf(local, cover ? box.Union(*cover) : box);
}

size_t UiFrame::BuildMesh(UiMesh& mesh) const {
  // On a software rasteriser and on phone GPUs alike, pixels drawn and then hidden cost what
  // seen ones do, and a clear costs next to nothing.
  size_t first = 0;
  if (const std::optional<size_t> cover = TopCover(screen_)) {
    first = *cover;
    if (const std::optional<Color> plain = elements_[first].graphic->PlainColor()) {
      mesh.background = plain;
      ++first;
    }
  }
  size_t drawn = 0;
  for (size_t i = first; i < elements_.size(); ++i) {
    const UiElement& element = elements_[i];
    // A faded-out graphic (a flash waiting for its cue) stays placed and hit by the pointer,
    // but drawing it would blend a box of nothing over every pixel it spans.
    if (!element.visible || element.graphic->DrawColor().a <= 0.0f) continue;
    mesh.toScreen = element.toScreen;
    mesh.clip = element.clip;
    element.graphic->Populate(mesh, element.box);
    ++drawn;
  }
  return drawn;
}

bool UiFrame::CoversScreen(glm::vec2 screen) const {
  return TopCover(screen).has_value();
}

std::optional<size_t> UiFrame::TopCover(glm::vec2 screen) const {
  const Rect whole{0.0f, 0.0f, screen.x, screen.y};
  const auto holds = [&](const Rect& r) {
    return r.x <= whole.x && r.y <= whole.y && r.x + r.width >= whole.width &&
           r.y + r.height >= whole.height;
  };
  for (size_t i = elements_.size(); i-- > 0;) {
    const UiElement& element = elements_[i];
    // Turned boxes are left out: their bounds are wider than what they paint.
    const bool square = element.toScreen[0][1] == 0.0f && element.toScreen[1][0] == 0.0f;
    if (element.visible && square && holds(element.clip) && holds(element.screenBounds) &&
        element.graphic->Opaque()) {
      return i;
    }
  }
  return std::nullopt;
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

/*
 * Keeps a list of the enabled canvases and works out how each one's reference layout meets the
 * screen. ScaleFactor is the base of the rest: Size divides the screen by it, and Refresh writes
 * that size to the root box. OnEnable and OnDisable maintain the list that AllInto copies and
 * sorts.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

// The pointers do not own their canvases, so each one has to leave through OnDisable before it is
// destroyed.
std::vector<Canvas*>& EnabledCanvases() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

}  // namespace

void Canvas::Describe(TypeBuilder<Canvas>& type) {
  type.Field("referenceResolution", &Canvas::referenceResolution);
  type.Field("screenMatchMode", &Canvas::screenMatchMode);
  type.Field("matchWidthOrHeight", &Canvas::MatchWidthOrHeight, &Canvas::SetMatchWidthOrHeight);
  type.Field("renderMode", &Canvas::renderMode);
  type.Field("worldCamera", &Canvas::worldCamera);
  type.Field("planeDistance", &Canvas::planeDistance);
  type.Field("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::SetMatchWidthOrHeight(float match) {
  // std::clamp would hand a NaN straight back, so a value that is not finite becomes the even
  // blend.
  match_ = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.5f;
}

float Canvas::ScaleFactor() const {
  // The floors of 1 keep the ratios and their logarithms finite when a side is zero.
  const float width = static_cast<float>(std::max(1, Screen::Width()));
  const float height = static_cast<float>(std::max(1, Screen::Height()));
  const glm::vec2 reference = glm::max(referenceResolution, glm::vec2(1.0f));
  // Blended in log space, so that a screen twice as wide and half as tall scales by 1 at 0.5.
  const float logWidth = std::log2(width / reference.x);
  const float logHeight = std::log2(height / reference.y);
  // With a 1080x1920 reference and a 2160x1920 screen the logs are 1 and 0: Expand gives 1, Shrink
  // gives 2, and a match of 0.5 gives about 1.41.
  if (screenMatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(logWidth, logHeight));
  if (screenMatchMode == ScreenMatchMode::Shrink) return std::exp2(std::max(logWidth, logHeight));
  return std::exp2(logWidth + (logHeight - logWidth) * match_);
}

glm::vec2 Canvas::Size() const {
  return glm::vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) /
         ScaleFactor();
}

glm::vec3 Canvas::ScreenToWorldPoint(glm::vec2 screen) const {
  const Camera* camera = worldCamera ? worldCamera.Get() : Camera::Main();
  if (camera == nullptr) return {screen, planeDistance};
  return camera->ScreenToWorldPoint({screen, planeDistance});
}

RectTransform* Canvas::rectTransform() const {
  return GetComponent<RectTransform>();
}

void Canvas::Refresh() {
  RectTransform* box = rectTransform();
  if (box == nullptr) return;
  box->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  box->anchoredPosition = {0.0f, 0.0f};
  box->sizeDelta = Size();
}

void Canvas::OnEnable() {
  EnabledCanvases().push_back(this);
  Refresh();
}

void Canvas::OnDisable() {
  auto& list = EnabledCanvases();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::vector<Canvas*> Canvas::All() {
  std::vector<Canvas*> sorted;
  AllInto(sorted);
  return sorted;
}

void Canvas::AllInto(std::vector<Canvas*>& sorted) {
  const std::vector<Canvas*>& enabled = EnabledCanvases();
  sorted.assign(enabled.begin(), enabled.end());
  // An insertion sort: stable, in place (std::stable_sort takes a buffer), and a screen has
  // a handful of canvases.
  for (size_t i = 1; i < sorted.size(); ++i) {
    Canvas* moving = sorted[i];
    size_t j = i;
    // The strict comparison keeps equal orders as they came: 2, 0, 2 becomes 0, 2, 2 with the
    // first 2 still ahead.
    for (; j > 0 && sorted[j - 1]->sortingOrder > moving->sortingOrder; --j)
      sorted[j] = sorted[j - 1];
    sorted[j] = moving;
  }
}

}  // namespace engine::ui

#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
template <typename T>
class TypeBuilder;
}  // namespace engine

namespace engine::ui {

class RectTransform;

enum class RenderMode {
  ScreenSpaceOverlay,  // drawn over everything, no camera involved
  ScreenSpaceCamera,   // drawn over everything too, but placed in front of worldCamera so that
                       // things in the world (a burst of particles) can be put where UI is
};

// How the reference layout meets a screen of another shape.
enum class ScreenMatchMode {
  MatchWidthOrHeight,  // a blend of the width and height ratios (matchWidthOrHeight)
  Expand,  // the smaller ratio: the canvas holds at least the whole reference box, and an
           // element anchored to an edge follows that edge on a taller or wider screen
  Shrink,  // the larger ratio: the reference box covers the screen, its edges may be cut
};

// The root of a user-interface tree, drawn over the 3D scene at the screen's own resolution.
// The layout is authored for a reference resolution (1080x1920 portrait); the canvas scales it
// to the real screen by a blend of the width and height ratios, so a layout holds on any
// portrait screen. Its RectTransform is driven to the canvas size: canvas units are reference
// pixels, the origin is the lower-left corner of the screen.
class Canvas final : public Component {
 public:
  static constexpr glm::vec2 kReferenceResolution{1080.0f, 1920.0f};

  glm::vec2 referenceResolution = kReferenceResolution;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 10.0f;
  // Canvases draw in this order, lowest first; the same order keeps the order they came in.
  int sortingOrder = 0;

  static void Describe(TypeBuilder<Canvas>& type);

  // 0 scales by the width ratio alone, 1 by the height ratio, between blends the two.
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float match);

  // Screen pixels per canvas unit.
  float ScaleFactor() const;
  // The canvas in canvas units (the screen divided by the scale).
  glm::vec2 Size() const;
  glm::vec2 ScreenToCanvas(glm::vec2 screen) const { return screen / ScaleFactor(); }
  glm::vec2 CanvasToScreen(glm::vec2 point) const { return point * ScaleFactor(); }
  // The world point under a screen pixel on the canvas plane, through worldCamera (the main
  // camera when there is none); the screen point at distance planeDistance for an overlay.
  glm::vec3 ScreenToWorldPoint(glm::vec2 screen) const;

  RectTransform* rectTransform() const;
  // Drives the root box to the canvas size.
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;

  // Enabled canvases in drawing order.
  static std::vector<Canvas*> All();
  // The same, into a list the caller keeps (per frame, without allocating once it has grown).
  static void AllInto(std::vector<Canvas*>& sorted);

 private:
  float match_ = 0.5f;
};

}  // namespace engine::ui

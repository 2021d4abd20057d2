#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/ui/Rect.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;
class Graphic;
class UiMesh;

// A graphic as this frame places it.
struct UiElement {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  glm::mat3 toScreen{1.0f};
  Rect box;             // its rect, in its own space
  Rect screenBounds;    // the box's bounds on screen
  Rect clip;            // screen pixels it may draw in
  bool visible = true;  // inside its clip
};

// The user interface as the frame sees it: every canvas sized to the screen, layout groups
// applied top-down, and every active graphic placed in drawing order. Built once a frame, in
// one walk down each canvas's tree that hands every element its parent's box: before drawing
// where there is a window (the pointer then hits what the player saw), else at the frame's
// start.
class UiFrame {
 public:
  void Update();
  const std::vector<UiElement>& Elements() const { return elements_; }

  // Every visible graphic's geometry in drawing order; returns how many were drawn. What lies
  // under a graphic that hides the whole screen is left out, and a plain panel that does so
  // becomes the mesh's background.
  size_t BuildMesh(UiMesh& mesh) const;

  // Whether some graphic paints the whole screen of this size opaquely, hiding what is under
  // the user interface.
  bool CoversScreen(glm::vec2 screen) const;

  // The top-most raycast target under a screen point, or nullptr.
  const UiElement* Raycast(glm::vec2 screen) const;
  // All raycast targets under the point, top-most first.
  std::vector<const UiElement*> RaycastAll(glm::vec2 screen) const;

 private:
  // Returns what the subtree covers in the parent's space (nothing when it has no box).
  // The top-most graphic that paints this whole screen opaquely, if any.
  std::optional<size_t> TopCover(glm::vec2 screen) const;
  std::optional<Rect> Visit(GameObject& object, Canvas& canvas, const glm::mat3& parentToScreen,
                            const Rect& parentBox, const Rect& clip);

  std::vector<UiElement> elements_;
  std::vector<Canvas*> canvases_;
  uint64_t placedAtLiveChanges_ = ~uint64_t{0};
  bool skipHidden_ = false;
  glm::vec2 screen_{0.0f};  // when last placed
};

}  // namespace engine::ui

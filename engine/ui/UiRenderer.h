#pragma once

#include <cstdint>

#include "engine/ui/UiMesh.h"

namespace engine {
struct RenderStats;
}

namespace engine::ui {

class UiFrame;

// Draws the user interface over the 3D scene, at the screen's resolution, with OpenGL: the
// sprite and glyph atlases share one texture, so a whole screen of panels, icons and text is
// one draw call; only a camera picture (or another texture of its own) starts another.
class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Builds the shader program and the buffers (with a current GL context); false when that
  // failed, after saying why. Draw prepares on its first call if nobody did before.
  bool Prepare();
  // `width` by `height` screen pixels (where the frame was laid out) over a target of its own
  // size in pixels: an emulated phone's screen shown in a window of another size.
  void Draw(const UiFrame& frame, int width, int height, int targetWidth, int targetHeight,
            RenderStats& stats);

  // The geometry of the last frame drawn.
  const UiMesh& Mesh() const { return mesh_; }
  int DrawCalls() const { return drawCalls_; }
  // Fills `mesh` for a frame (no GL); rebuilt once if a full atlas started again meanwhile.
  static size_t Build(const UiFrame& frame, UiMesh& mesh);

 private:
  // A program and where its per-frame uniforms are.
  struct Program {
    unsigned id = 0;
    int screen = -1;
    int targetToScreen = -1;
    bool Build(const char* fragment, bool clipsPixels, const char* name);
    void SetFrame(float width, float height, float toScreenX, float toScreenY) const;
  };

  bool Init();
  void Upload();
  unsigned ExternalTexture(const Object* texture) const;

  UiMesh mesh_;
  bool initialised_ = false;
  bool failed_ = false;
  // The atlases or a batch's own texture, each without and with the clip test per pixel.
  Program programs_[4];
  Program& For(bool external, bool clipsPixels) {
    return programs_[(external ? 2 : 0) + (clipsPixels ? 1 : 0)];
  }
  unsigned vao_ = 0;
  unsigned vertexBuffer_ = 0;
  unsigned indexBuffer_ = 0;
  unsigned atlasTexture_ = 0;  // both atlases: sprites below, glyphs above
  uint64_t spriteVersion_ = 0;
  uint64_t glyphVersion_ = 0;
  uint64_t spriteGeneration_ = 0;  // of the atlas when last copied; 0: never
  uint64_t glyphGeneration_ = 0;
  int drawCalls_ = 0;
};

}  // namespace engine::ui

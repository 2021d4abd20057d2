#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"

namespace engine {

class BlobShadow;
class Camera;
class Light;
class ParticleSystem;
class RenderSettings;
class RenderTexture;

// Counted while a frame is drawn, for the debug overlay and the benchmarks.
struct RenderStats {
  int drawCalls = 0;
  int batches = 0;    // instanced mesh draws
  int instances = 0;  // meshes drawn by them
  int triangles = 0;
  int cameras = 0;
  int particles = 0;
  int sceneWidth = 0;  // the 3D scene's resolution after the render scale
  int sceneHeight = 0;
  int sceneSamples = 1;    // what its multisampling really is on this driver
  int pictureSamples = 1;  // the same for cameras drawing into textures (menu previews)
};

// What the device holds on the graphics card: once a scene is unloaded and the next one drawn,
// these come back to what that scene needs.
struct GpuResources {
  int textures = 0;
  int buffers = 0;
  int vertexArrays = 0;
  int programs = 0;
  int framebuffers = 0;
  int renderbuffers = 0;
};

// Everything one frame draws, gathered by the render system.
struct RenderFrame {
  struct Pass {
    Camera* camera = nullptr;
    DrawList draws;
  };
  std::vector<Pass> passes;
  std::vector<ParticleSystem*> particles;
  std::vector<BlobShadow*> blobShadows;
  const RenderSettings* settings = nullptr;
  const Light* sun = nullptr;
  int screenWidth = 0;
  int screenHeight = 0;
  // The overlays paint every pixel of the screen opaquely (a full-screen menu): what the
  // cameras would draw to the screen could not be seen, so it is not drawn.
  bool screenCovered = false;
};

// Draws at full screen resolution over the scaled-up 3D scene (the UI); it may add to the
// frame's draw calls.
using OverlayPass = std::function<void(int width, int height, RenderStats& stats)>;

// The GPU side of the renderer: OpenGL where there is a window, nothing headless.
class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  virtual bool Draws() const = 0;
  virtual void Render(const RenderFrame& frame, const std::vector<OverlayPass>& overlays) = 0;
  // The frame just drawn, before it is presented.
  virtual Image ReadScreen() = 0;
  virtual Image ReadTarget(const RenderTexture& target) = 0;
  virtual RenderStats Stats() const = 0;
  // Who draws: the graphics driver's own name for its renderer ("" when nothing draws).
  virtual std::string DeviceName() const { return ""; }
  // Headless, nothing is held.
  virtual GpuResources Resources() const { return {}; }
};

// The headless renderer: accepts frames and draws nothing.
class NullRenderDevice final : public RenderDevice {
 public:
  bool Draws() const override { return false; }
  void Render(const RenderFrame& /*frame*/, const std::vector<OverlayPass>& /*overlays*/) override {
  }
  Image ReadScreen() override { return {}; }
  Image ReadTarget(const RenderTexture& /*target*/) override { return {}; }
  RenderStats Stats() const override { return {}; }
};

}  // namespace engine

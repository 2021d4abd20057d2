#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class PlatformBackend;

// Draws every enabled camera's view once per frame, after the late updates, and presents it.
// Headless it holds the null device and gathers nothing.
class RenderSystem final : public EngineSystem {
 public:
  RenderSystem(std::unique_ptr<RenderDevice> device, PlatformBackend* backend);

  void OnRender() override;

  bool Draws() const { return device_->Draws(); }
  RenderDevice& Device() { return *device_; }
  // Draw calls, batches and triangles of the last frame drawn.
  const RenderStats& Stats() const { return stats_; }

  // Draws after the 3D scene, at the screen's full resolution (the UI pass goes here).
  void AddOverlayPass(OverlayPass pass) { overlays_.push_back(std::move(pass)); }
  // Said by an overlay's owner before each frame is drawn (see RenderFrame::screenCovered).
  void SetScreenCovered(bool covered) { screenCovered_ = covered; }

  // Keeps a copy of the next frame drawn, before it is presented.
  void CaptureNextFrame() { captureRequested_ = true; }
  bool HasCapture() const { return !capture_.Empty(); }
  const Image& LastCapture() const { return capture_; }

  // The frame the system would draw now, for tests that check what reaches the GPU.
  RenderFrame Gather() const;

 private:
  std::unique_ptr<RenderDevice> device_;
  PlatformBackend* backend_;
  std::vector<OverlayPass> overlays_;
  bool screenCovered_ = false;
  RenderStats stats_;
  bool captureRequested_ = false;
  Image capture_;
};

}  // namespace engine

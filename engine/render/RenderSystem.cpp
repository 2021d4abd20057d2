/*
 * Gathers what one frame shows from the live cameras, renderers, particles and shadows, passes it
 * to the device with the overlays, and presents the result. Gather changes nothing in the system,
 * and its frame holds plain pointers to live objects, so it is meant for immediate use.
 */
#include "engine/render/RenderSystem.h"

#include "engine/platform/PlatformBackend.h"
#include "engine/platform/Screen.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderSystem::RenderSystem(std::unique_ptr<RenderDevice> device, PlatformBackend* backend)
    : device_(std::move(device)), backend_(backend) {}

RenderFrame RenderSystem::Gather() const {
  RenderFrame frame;
  frame.screenWidth = Screen::Width();
  frame.screenHeight = Screen::Height();
  frame.settings = &RenderSettings::Current();
  frame.sun = Light::Sun();
  for (ParticleSystem* system : ParticleSystem::All()) {
    if (!system->DrawnByInterface()) frame.particles.push_back(system);
  }
  frame.blobShadows = BlobShadow::All();
  frame.screenCovered = screenCovered_;
  for (Camera* camera : Camera::AllCameras()) {
    // A camera drawing into a texture still draws: the menu may show its picture.
    if (frame.screenCovered && !camera->targetTexture) continue;
    frame.passes.push_back({camera, DrawList::Build(*camera, Renderer::All())});
  }
  return frame;
}

void RenderSystem::OnRender() {
  if (!device_->Draws()) return;
  // Set on each drawn frame, so a changed v-sync count takes effect without a restart.
  if (backend_ != nullptr) backend_->SetSwapInterval(QualitySettings::VSyncCount());
  const RenderFrame frame = Gather();
  device_->Render(frame, overlays_);
  stats_ = device_->Stats();
  if (captureRequested_) {
    // Cleared so that one request yields one capture. The read comes before SwapBuffers because
    // the back buffer's contents are undefined after a swap.
    captureRequested_ = false;
    capture_ = device_->ReadScreen();
  }
  if (backend_ != nullptr) backend_->SwapBuffers();
}

}  // namespace engine

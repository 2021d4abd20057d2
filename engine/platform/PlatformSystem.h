#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/PlatformBackend.h"

namespace engine {

// Owns the platform back end for the engine's lifetime and samples input at the start of each
// frame, so every component sees the same pointer and keys all frame long.
class PlatformSystem final : public EngineSystem {
 public:
  explicit PlatformSystem(std::unique_ptr<PlatformBackend> backend);
  ~PlatformSystem() override;

  void OnFrameStart() override;
  // The last scene has just been freed all at once: its memory goes back to the system, or the
  // resident set would keep the high mark of every stage played so far.
  void OnSceneUnloaded(Scene& scene) override;
  // Takes in pending events without starting a frame (a paused loop still has to notice the
  // window coming back).
  void Pump();

  PlatformBackend& Backend() { return *backend_; }
  template <typename T>
  T* BackendAs() {
    return dynamic_cast<T*>(backend_.get());
  }

 private:
  std::unique_ptr<PlatformBackend> backend_;
  bool away_ = false;
};

}  // namespace engine

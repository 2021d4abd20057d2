#pragma once

namespace engine {

class Component;

// A service of a folder above core that the engine keeps for its whole life (the save store).
// Engine.h names the service itself by a forward declaration only, so the engine holds it by
// this base; the service's own folder makes it and defines the engine's accessor for it.
class EngineService {
 public:
  virtual ~EngineService() = default;
  // At the very end of the frame, after the deferred destroys and a scene switch.
  virtual void OnFrameEnd() {}
};

// The timed sequences of routine/, as the frame reaches them: resumed in their phase, and a
// component's own ended with it.
class RoutineHost {
 public:
  virtual ~RoutineHost() = default;
  virtual void ResumeReady() = 0;
  virtual void StopAll(const Component& owner) = 0;
};

}  // namespace engine

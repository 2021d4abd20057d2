#pragma once

#include <string>

namespace engine {

class Engine;

struct StandardSystemsOptions {
  bool headless = true;
  // A WAV file that records what the mixer produces instead of the sound card playing it.
  // Without one, a headless engine has no audio and every sound call is silent.
  std::string audioOut;
};

// Adds every engine system a game needs (timers, tweens, physics, input, renderer…) to a new
// engine, in their frame order. The runner and scene-level tests both start from this.
void AddStandardSystems(Engine& engine, const StandardSystemsOptions& options = {});

}  // namespace engine

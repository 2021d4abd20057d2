#pragma once

namespace engine {

class Engine;

struct StandardSystemsOptions {
  bool headless = true;
};

// Adds every engine system a game needs (timers, tweens, physics, input, renderer…) to a new
// engine, in their frame order. The runner and scene-level tests both start from this.
void AddStandardSystems(Engine& engine, const StandardSystemsOptions& options = {});

}  // namespace engine

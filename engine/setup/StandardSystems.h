#pragma once

namespace engine {

class Engine;

struct StandardSystemsOptions {
  bool headless = true;
  // The window's size in pixels; zero keeps the platform's default. With fitWindow a size
  // larger than the display is shrunk to it, keeping its aspect.
  int windowWidth = 0;
  int windowHeight = 0;
  bool fitWindow = false;
};

// Adds every engine system a game needs (timers, tweens, physics, input, renderer…) to a new
// engine, in their frame order. The runner and scene-level tests both start from this.
void AddStandardSystems(Engine& engine, const StandardSystemsOptions& options = {});

}  // namespace engine

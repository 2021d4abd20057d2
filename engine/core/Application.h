#pragma once

namespace engine {

// The process as the game sees it.
class Application {
 public:
  // Asks the runner to stop after the current frame.
  static void Quit();
  static bool IsQuitRequested();
  // Test fixtures and a fresh engine clear a request left by an earlier run.
  static void ClearQuitRequest();
};

}  // namespace engine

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

  // Frames per second the runner aims for when v-sync is off; -1 (the default) runs as fast as
  // the display presents. Values below -1 or 0 mean the default.
  static int TargetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);

  // How many times the game has gone to the background (minimised or unfocused) so far. A
  // count rather than a state: a windowed game runs no frame while away, so by its next frame
  // it is back, and only the count shows it left.
  static int Interruptions();
  static void NoteInterruption();
};

}  // namespace engine

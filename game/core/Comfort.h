#pragma once

// What the player asked of the game's motion, read by the camera and the screen effects. Set
// from the stored setting while the game scene is built, so it holds from the first frame.
struct Comfort {
  // Camera shake, screen flashes and the slow-motion zoom stay off; the game's timing, slow
  // motion included, does not change, so no reaction window moves.
  static inline bool reducedMotion = false;
};

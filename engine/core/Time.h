#pragma once

#include <cstdint>

namespace engine {

// The frame clock. Game time is scaled and clamped; real time is neither. Read-only for game
// code apart from the time scale and the fixed step; the engine advances it once per frame.
class Time {
 public:
  // Scaled seconds of this frame (the fixed step while inside a fixed update).
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float SmoothDeltaTime();
  static float TimeScale();
  // Negative and non-finite scales are refused (the scale stays as it was).
  static bool SetTimeScale(float scale);
  // Held game time stands still whatever the scale, which stays as the game's screens set it
  // (a pause over slow motion comes back to slow motion). Each holder holds on its own, so that
  // a pause resumed under a dialog leaves the game held until the dialog lets go too.
  enum class Holder : uint8_t { Pause = 1, Modal = 2 };
  static void SetHeld(bool held, Holder holder = Holder::Pause);
  static bool Held();
  static bool HeldBy(Holder holder);
  // Scaled seconds since start.
  static double GameTime();
  // Unscaled seconds since start (in the deterministic mode, the sum of fixed frame times).
  static double RealTime();
  // Frames begun since start; the first frame is frame 1.
  static uint64_t FrameCount();
  static float FixedDeltaTime();
  static bool SetFixedDeltaTime(float seconds);
  // A longer frame than this counts as this much game time, so a hitch does not fling things.
  static float MaximumDeltaTime();
  static bool SetMaximumDeltaTime(float seconds);
  static bool InFixedStep();

  // Back to the state of a fresh start; test fixtures call this.
  static void Reset();

 private:
  friend class Engine;
  static void BeginFrame(float realDeltaSeconds);
  static bool TakeFixedStep();  // true while the accumulator holds a fixed step
  static void EndFixedSteps();
};

}  // namespace engine

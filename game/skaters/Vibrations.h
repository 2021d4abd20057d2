#pragma once

// The haptics the game asks for, each silenced by one process-wide switch that the vibration
// setting drives. Loading the scene again leaves the switch as it was.
class Vibrations {
 public:
  // True until the settings say otherwise; the settings screen writes it directly.
  inline static bool canVibrate = true;

  static void LightVibration();
  static void MediumVibration();
  static void HeavyVibration();
  static void SoftVibration();
  static void FailureVibration();
  static void SelectionVibration();
  static void SuccessVibration();
  static void WarningVibration();

  // Confirms the change with the old switch still in force, then applies it.
  static void SetHapticsActive(bool value);
};

#pragma once

#include <string_view>

#include "game/activities/SkateBaseActivity.h"

// A straight run with the partner alongside; the level ends at the stage's finish line.
class TrackActivity : public SkateBaseActivity {
 public:
  static constexpr std::string_view kInitialized = "TrackActivity has been Initialized.";

  void Init() override;
  void Prepare() override;
  void ForceFinishLevel() override;

  static void Describe(engine::TypeBuilder<TrackActivity>& type);

 protected:
  int GetLevelIndex() override;
  void SubscribeToGameEvents() override;
  void OnActivitySatisfied(const GameEvents::ActivitySatisfied& record) override;
};

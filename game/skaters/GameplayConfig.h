/*
 * Holds the numbers behind reaction grading, with defaults in the members and read access through
 * getters.
 */
#pragma once

#include "engine/core/Object.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// Reaction grading and what each grade is worth: thresholds in seconds, gems the wallet pays,
// multiplier points the skater earns.
class GameplayConfig : public engine::Object {
 public:
  float PerfectReaction() const { return perfectReaction; }
  float GoodReaction() const { return goodReaction; }
  float AverageReaction() const { return averageReaction; }
  int PerfectReactionGemValue() const { return perfectReactionGemValue; }
  int GoodReactionGemValue() const { return goodReactionGemValue; }
  int AverageReactionGemValue() const { return averageReactionGemValue; }
  int PerfectReactionMultiplierPoints() const { return perfectReactionMultiplierPoints; }
  int GoodReactionMultiplierPoints() const { return goodReactionMultiplierPoints; }
  int AverageReactionMultiplierPoints() const { return averageReactionMultiplierPoints; }
  int FallMultiplierPoints() const { return fallMultiplierPoints; }

  static void Describe(engine::TypeBuilder<GameplayConfig>& type);

 private:
  // The thresholds must rise from perfect to average, because the player tests them in that order:
  // with these defaults 0.4 s fails 0.3 and passes 0.45, so it grades as good.
  float perfectReaction = 0.3f;
  float goodReaction = 0.45f;
  float averageReaction = 0.6f;
  int perfectReactionGemValue = 10;
  int goodReactionGemValue = 5;
  int averageReactionGemValue = 1;
  int perfectReactionMultiplierPoints = 2;
  int goodReactionMultiplierPoints = 1;
  int averageReactionMultiplierPoints = 0;
  // Negative because the player adds it on a fall: 5 points become 3, and 1 is clamped to 0.
  int fallMultiplierPoints = -2;
};

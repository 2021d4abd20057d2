/*
 * Registers the reaction thresholds, gem values and multiplier points with the engine's type
 * builder.
 */
#include "game/skaters/GameplayConfig.h"

#include "engine/serial/TypeBuilder.h"

void GameplayConfig::Describe(engine::TypeBuilder<GameplayConfig>& type) {
  // Each string equals the name of the member it is bound to. The members are private, and
  // Describe can take their addresses because it belongs to the class.
  type.Field("perfectReaction", &GameplayConfig::perfectReaction);
  type.Field("goodReaction", &GameplayConfig::goodReaction);
  type.Field("averageReaction", &GameplayConfig::averageReaction);
  type.Field("perfectReactionGemValue", &GameplayConfig::perfectReactionGemValue);
  type.Field("goodReactionGemValue", &GameplayConfig::goodReactionGemValue);
  type.Field("averageReactionGemValue", &GameplayConfig::averageReactionGemValue);
  type.Field("perfectReactionMultiplierPoints", &GameplayConfig::perfectReactionMultiplierPoints);
  type.Field("goodReactionMultiplierPoints", &GameplayConfig::goodReactionMultiplierPoints);
  type.Field("averageReactionMultiplierPoints", &GameplayConfig::averageReactionMultiplierPoints);
  type.Field("fallMultiplierPoints", &GameplayConfig::fallMultiplierPoints);
}

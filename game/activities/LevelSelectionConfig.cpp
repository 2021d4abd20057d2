/*
 * Describes the private index bounds and database list by name, since outside code can otherwise
 * only read them.
 */
#include "game/activities/LevelSelectionConfig.h"

#include "engine/serial/TypeBuilder.h"

void LevelSelectionConfig::Describe(engine::TypeBuilder<LevelSelectionConfig>& type) {
  type.Field("minIndex", &LevelSelectionConfig::minIndex);
  type.Field("maxIndex", &LevelSelectionConfig::maxIndex);
  type.Field("levelSelectionList", &LevelSelectionConfig::levelSelectionList);
}

/*
 * Describes a level database and the stage entries it holds.
 */
#include "game/activities/LevelDatabase.h"

#include "engine/serial/TypeBuilder.h"

void LevelDatabase::DynamicStage::Describe(engine::TypeBuilder<DynamicStage>& type) {
  // The member is inherited; the cast retypes its pointer to DynamicStage, the type being
  // described.
  type.Field("path", static_cast<std::string DynamicStage::*>(&DynamicResourcesItem::path));
  type.Field("guid", static_cast<std::string DynamicStage::*>(&DynamicResourcesItem::guid));
}

void LevelDatabase::Describe(engine::TypeBuilder<LevelDatabase>& type) {
  type.Field("dbLevelType", &LevelDatabase::dbLevelType);
  type.Field("dynamicStages", &LevelDatabase::dynamicStages);
}

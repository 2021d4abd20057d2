/*
 * Binds names to the private members, which the class otherwise exposes only through getters;
 * changing a string here changes the described name, not the member.
 */
#include "game/activities/EnvironmentConfig.h"

#include "engine/serial/TypeBuilder.h"

void EnvironmentConfig::Describe(engine::TypeBuilder<EnvironmentConfig>& type) {
  type.Field("buildingsColor", &EnvironmentConfig::buildingsColor);
  type.Field("quadsMaterials", &EnvironmentConfig::quadsMaterials);
  type.Field("skyboxMaterial", &EnvironmentConfig::skyboxMaterial);
  type.Field("fogColor", &EnvironmentConfig::fogColor);
  type.Field("fogStartDistance", &EnvironmentConfig::fogStartDistance);
  type.Field("fogEndDistance", &EnvironmentConfig::fogEndDistance);
}

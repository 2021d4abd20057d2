/*
 * Dresses a spawned stage in its environment and slides its end structure and obstacles to their
 * end markers. On the first frame the environment config is copied into the background and
 * lighting components, and each of these then applies its own settings. Describe names the
 * serialized fields and turns down stages without usable end points.
 */
#include "game/activities/Stage.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/tween/Tweens.h"

namespace {

engine::tween::Tween MoveTo(const engine::Ref<engine::Transform>& moved,
                            const engine::Ref<engine::Transform>& target, float duration) {
  // Both transforms are optional in the data, so an unset one gives an empty tween.
  if (!moved || !target) return {};
  // The marker's position is read once, now; moving the marker later does not change where the
  // tween ends.
  return engine::tween::Move(*moved, target->position(), duration);
}

}  // namespace

engine::tween::Tween Stage::TweenEndHolder(float duration) {
  return MoveTo(endHolder, endHolderEndPos, duration);
}

engine::tween::Tween Stage::TweenObstacles(float duration) {
  return MoveTo(obstacleHolder, obstaclesEndPos, duration);
}

void Stage::OnFirstFrame() {
  if (!environmentConfig) {
    engine::Log::Warning(kNoEnvironment, this);
    return;
  }
  ApplyEnvironmentConfig();
}

void Stage::ApplyEnvironmentConfig() {
  ApplyBuildingEnvironment();
  ApplyLightningEnvironment();
}

void Stage::ApplyBuildingEnvironment() {
  // A component named in the data wins; otherwise the one on this object is looked up and kept for
  // later calls.
  if (!stageBg) stageBg.Reset(GetComponent<StageBG>());
  if (!stageBg || !environmentConfig) return;
  // The fields are only stored here, so ApplySettings has to come after both of them.
  stageBg->buildingsColor.Reset(environmentConfig->BuildingsColor());
  stageBg->quadsMaterials.Reset(environmentConfig->QuadsMaterials());
  stageBg->ApplySettings();
}

void Stage::ApplyLightningEnvironment() {
  if (!lightingChanger) lightingChanger.Reset(GetComponent<LightingChanger>());
  // Without a config the lighting keeps the values it already has.
  if (!lightingChanger || !environmentConfig) return;
  lightingChanger->skyboxMaterial.Reset(environmentConfig->SkyboxMaterial());
  lightingChanger->fogColor = environmentConfig->FogColor();
  lightingChanger->fogStartDistance = environmentConfig->FogStartDistance();
  lightingChanger->fogEndDistance = environmentConfig->FogEndDistance();
  lightingChanger->ApplySettings();
}

void Stage::Describe(engine::TypeBuilder<Stage>& type) {
  type.Field("environmentConfig", &Stage::environmentConfig);
  type.Field("hasOnboarding", &Stage::hasOnboarding);
  type.Field("endHolder", &Stage::endHolder);
  type.Field("endHolderEndPos", &Stage::endHolderEndPos);
  type.Field("obstacleHolder", &Stage::obstacleHolder);
  type.Field("obstaclesEndPos", &Stage::obstaclesEndPos);
  type.Field("endPoints", &Stage::endPoints).Refusing([](const Stage& stage) -> std::string {
    // The final jump lands on one of them: without any, the level could never end.
    if (stage.endPoints.empty()) return "a stage needs at least one end point";
    // An empty string means the list is accepted, so one null among the points is enough to refuse
    // it.
    for (const auto& point : stage.endPoints)
      if (!point) return "an end point must name a transform, not null";
    return {};
  });
  type.Field("tweenPositions", &Stage::tweenPositions);
  type.Field("playerSpawn", &Stage::playerSpawn);
  type.Field("finishLine", &Stage::finishLine);
  type.Field("stageBg", &Stage::stageBg);
  type.Field("lightingChanger", &Stage::lightingChanger);
}

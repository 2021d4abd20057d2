#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/activities/EnvironmentConfig.h"
#include "game/activities/LightingChanger.h"
#include "game/activities/StageBG.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// The root of a spawned level: the marker points the activities and skaters read, the rink's
// movable parts, and the environment that dresses the scenery. The look is applied once, on the
// stage's first frame.
class Stage : public engine::Component {
 public:
  static constexpr std::string_view kNoEnvironment = "Warning, No environment detected in stage.";

  engine::Ref<EnvironmentConfig> environmentConfig;
  bool hasOnboarding = false;
  engine::Ref<engine::Transform> endHolder;
  engine::Ref<engine::Transform> endHolderEndPos;
  engine::Ref<engine::Transform> obstacleHolder;
  engine::Ref<engine::Transform> obstaclesEndPos;
  std::vector<engine::Ref<engine::Transform>> endPoints;
  std::vector<engine::Ref<engine::Transform>> tweenPositions;
  engine::Ref<engine::Transform> playerSpawn;
  engine::Ref<engine::Transform> finishLine;
  engine::Ref<StageBG> stageBg;
  engine::Ref<LightingChanger> lightingChanger;

  // Landing points of the final jump, one per multiplier step.
  const std::vector<engine::Ref<engine::Transform>>& EndPoints() const { return endPoints; }
  // The path points of a rink run, in order.
  const std::vector<engine::Ref<engine::Transform>>& TweenPositions() const {
    return tweenPositions;
  }
  engine::Transform* PlayerSpawn() const { return playerSpawn.Get(); }
  engine::Transform* FinishLine() const { return finishLine.Get(); }
  bool HasOnboarding() const { return hasOnboarding; }

  // Move the rink's end structure, or its obstacle holder, to where its end marker stands, with
  // the default ease. Without both transforms there is nothing to move: the handle is empty.
  engine::tween::Tween TweenEndHolder(float duration);
  engine::tween::Tween TweenObstacles(float duration);

  void ApplyEnvironmentConfig();
  void ApplyBuildingEnvironment();
  void ApplyLightningEnvironment();

  void OnFirstFrame() override;

  static void Describe(engine::TypeBuilder<Stage>& type);
};

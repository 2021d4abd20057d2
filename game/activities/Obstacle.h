#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/activities/Melon.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// One checkpoint of a level. It shows, in the player's lane and optionally the partner's, the
// model of the move it demands, and carries the start triggers ("ObstacleStart") where the
// skaters get ready and the body colliders ("Obstacle") whose touch grades the move.
class Obstacle : public engine::Component {
 public:
  bool showPartnerObstacle = true;
  int obstacleIndex = 0;
  // Child k of each group is the lane's model for move index k.
  engine::Ref<engine::Transform> playerObstacles;
  engine::Ref<engine::Transform> partnerObstacles;
  engine::Ref<engine::Collider> playerObstacleStart;
  engine::Ref<engine::Collider> partnerObstacleStart;
  // The player's camera position to move to after this obstacle; none below 0.
  int postCameraTarget = -1;
  // The active melons below the obstacle, taken on its first frame.
  std::vector<engine::Ref<Melon>> melons;

  int ObstacleIndex() const { return obstacleIndex; }

  // Switches on the model of move `index` and the start trigger in the player's lane, and in
  // the partner's when it is shown. A lane without that model is a content fault: it fails
  // naming the obstacle.
  void ShowObstacle(int index);
  void HidePlayerObstacles();
  void HidePartnerObstacles();
  void ExplodeMelons();
  // The burst of a hit obstacle: when a particle effect is below it, the first animated model
  // below it is switched off and the effect plays. False when there is no effect.
  bool PlayBurst();

  // For the content tool: holds obstacleIndex to the player-lane models there are and shows
  // the model as the first frame will.
  void PreviewLayout();

  void OnFirstFrame() override;

  static void Describe(engine::TypeBuilder<Obstacle>& type);

 private:
  static void HideObstacles(engine::Collider* obstacleStart, engine::Transform* obstacleGroup);
  void ShowLane(engine::Transform* group, engine::Collider* start, int index, const char* lane);
  void ShowModels();
};

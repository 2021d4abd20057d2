/*
 * Gives each lane one visible model and hides its others. On the first frame the melons are
 * gathered and ShowModels blanks both lanes before ShowObstacle switches the wanted child back on.
 * PreviewLayout ends in the same ShowModels, so the content tool and the running game show the
 * same thing. ExplodeMelons works from the list gathered on the first frame, while PlayBurst looks
 * up its effect and model on each call.
 */
#include "game/activities/Obstacle.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/serial/TypeBuilder.h"
#include "game/camera/CameraChangeTrigger.h"
#include "game/core/GameEvents.h"

void Obstacle::OnFirstFrame() {
  // Emptied first so that a second run does not list a melon twice.
  melons.clear();
  for (Melon* melon : gameObject()->GetComponentsInChildren<Melon>())
    melons.emplace_back(melon);
  ShowModels();
  // A trigger authored on the obstacle already says where the camera goes; it is kept as is.
  if (postCameraTarget >= 0 && GetComponent<CameraChangeTrigger>() == nullptr) {
    // Aimed at the player's start collider. Target 0 is a real position and adds a trigger, the
    // default -1 adds none.
    auto* trigger = gameObject()->AddComponent<CameraChangeTrigger>();
    trigger->SetTargetCollider(playerObstacleStart.Get());
    trigger->SetPostCameraTarget(postCameraTarget);
  }
}

// Hiding must come first: ShowObstacle only switches objects on, so a model shown earlier would
// stay visible beside the new one.
void Obstacle::ShowModels() {
  HidePartnerObstacles();
  HidePlayerObstacles();
  ShowObstacle(obstacleIndex);
}

void Obstacle::ShowObstacle(int index) {
  ShowLane(playerObstacles.Get(), playerObstacleStart.Get(), index, "playerObstacles");
  if (showPartnerObstacle) {
    ShowLane(partnerObstacles.Get(), partnerObstacleStart.Get(), index, "partnerObstacles");
  }
}

// Both checks run before anything is switched on, so a failing lane stays as it was. With three
// children, index 2 is the last accepted and 3 throws.
void Obstacle::ShowLane(engine::Transform* group, engine::Collider* start, int index,
                        const char* lane) {
  const std::string where = "Obstacle \"" + engine::Log::ContextPath(gameObject()) + "\": ";
  if (group == nullptr) throw std::invalid_argument(where + lane + " is not set");
  if (index < 0 || static_cast<size_t>(index) >= group->ChildCount()) {
    throw std::out_of_range(where + lane + " has no model for move index " + std::to_string(index) +
                            " (it has " + std::to_string(group->ChildCount()) + ")");
  }
  // HideObstacles switches off the group as well as its children, so both levels have to come back
  // on.
  group->gameObject()->SetActive(true);
  group->GetChild(static_cast<size_t>(index))->gameObject()->SetActive(true);
  if (start != nullptr) start->gameObject()->SetActive(true);
}

void Obstacle::HidePlayerObstacles() {
  HideObstacles(playerObstacleStart.Get(), playerObstacles.Get());
}

void Obstacle::HidePartnerObstacles() {
  HideObstacles(partnerObstacleStart.Get(), partnerObstacles.Get());
}

// The start collider is hidden even when the group is unset; either may be null.
void Obstacle::HideObstacles(engine::Collider* obstacleStart, engine::Transform* obstacleGroup) {
  if (obstacleStart != nullptr) obstacleStart->gameObject()->SetActive(false);
  if (obstacleGroup == nullptr) return;
  for (size_t i = 0; i < obstacleGroup->ChildCount(); ++i)
    obstacleGroup->GetChild(i)->gameObject()->SetActive(false);
  obstacleGroup->gameObject()->SetActive(false);
}

void Obstacle::ExplodeMelons() {
  // Sent once however many melons there are, and before they burst.
  if (!melons.empty()) GameEvents::Publish(GameEvents::MelonsSplashed{});
  for (const engine::Ref<Melon>& melon : melons) {
    if (melon) melon->Explosion();
  }
}

bool Obstacle::PlayBurst() {
  // Looked up before the model is touched, so an obstacle without an effect keeps its model.
  auto* effect = GetComponentInChildren<engine::ParticleSystem>();
  if (effect == nullptr) return false;
  if (auto* model = GetComponentInChildren<engine::Animator>()) {
    model->gameObject()->SetActive(false);
  }
  effect->Play();
  return true;
}

void Obstacle::PreviewLayout() {
  // With four models, 6 becomes 3 and -2 becomes 0. An unset or empty lane skips the clamp, whose
  // upper bound would be -1, and ShowModels then throws.
  if (playerObstacles && playerObstacles->ChildCount() > 0) {
    obstacleIndex =
        std::clamp(obstacleIndex, 0, static_cast<int>(playerObstacles->ChildCount()) - 1);
  }
  ShowModels();
}

void Obstacle::Describe(engine::TypeBuilder<Obstacle>& type) {
  type.Field("showPartnerObstacle", &Obstacle::showPartnerObstacle);
  type.Field("obstacleIndex", &Obstacle::obstacleIndex);
  type.Field("playerObstacles", &Obstacle::playerObstacles);
  type.Field("partnerObstacles", &Obstacle::partnerObstacles);
  type.Field("playerObstacleStart", &Obstacle::playerObstacleStart);
  type.Field("partnerObstacleStart", &Obstacle::partnerObstacleStart);
  type.Field("postCameraTarget", &Obstacle::postCameraTarget);
}

/*
 * Waits for one qualifying contact on the watched collider, then hands the camera to another of
 * the player's anchors. OnFirstFrame sets up the subscription, Counts filters the contacts by tag,
 * and ChangeCamera runs after the delay. ChangeCamera looks up the player and the camera manager
 * only at that moment, so neither has to exist when the trigger starts. It then lowers the
 * manager's stiffnesses and lets two tweens bring them back to the values it found.
 */
#include "game/camera/CameraChangeTrigger.h"
#include "game/activities/StageTags.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/tween/Tweens.h"
#include "game/activities/StageTags.h"
#include "game/camera/CameraManager.h"
#include "game/camera/ICameraAnchors.h"

void CameraChangeTrigger::Describe(engine::TypeBuilder<CameraChangeTrigger>& type) {
  type.Field("partnerCanTrigger", &CameraChangeTrigger::partnerCanTrigger);
  type.Field("targetCollider", &CameraChangeTrigger::targetCollider);
  type.Field("postCameraTarget", &CameraChangeTrigger::postCameraTarget);
  type.Field("duration", &CameraChangeTrigger::duration);
  type.Field("delay", &CameraChangeTrigger::delay);
}

void CameraChangeTrigger::OnFirstFrame() {
  engine::Collider* watched = targetCollider.Get();
  if (watched == nullptr) {
    engine::Log::Error("no target collider to watch", this);
    return;
  }
  // The filter comes before First, so a contact that does not count leaves the trigger armed.
  // First comes before Delay, so later contacts during the wait cannot queue a second change.
  watched->OnTriggerEnterAsObservable()
      .Where([this](const engine::Ref<engine::Collider>& other) { return other && Counts(*other); })
      .First()
      .Delay(delay)
      .Subscribe([this](const engine::Ref<engine::Collider>&) { ChangeCamera(); })
      .AddTo(*this);
}

bool CameraChangeTrigger::Counts(const engine::Collider& other) const {
  return other.CompareTag(StageTags::Player) ||
         (partnerCanTrigger && other.CompareTag(StageTags::Partner));
}

void CameraChangeTrigger::ChangeCamera() {
  engine::Scene* scene = gameObject()->scene();
  const ICameraAnchors* player =
      scene != nullptr ? scene->FindObjectOfType<ICameraAnchors>() : nullptr;
  CameraManager* cam = CameraManager::Instance();
  if (player == nullptr || cam == nullptr) {
    engine::Log::Error(
        player == nullptr ? "the scene has no player" : "the scene has no camera manager", this);
    return;
  }
  // Must come before the cast below: -1 as size_t would be a huge index and be reported as an
  // error, while a negative value just means no change.
  if (postCameraTarget < 0) return;
  const auto& anchors = player->CameraPositions();
  if (static_cast<size_t>(postCameraTarget) >= anchors.size()) {
    engine::Log::Error("postCameraTarget " + std::to_string(postCameraTarget) +
                           " is past the player's " + std::to_string(anchors.size()) +
                           " camera positions",
                       this);
    return;
  }
  engine::Transform* anchor = anchors[static_cast<size_t>(postCameraTarget)].Get();
  if (anchor == nullptr) {
    engine::Log::Error(
        "camera position " + std::to_string(postCameraTarget) + " of the player is gone", this);
    return;
  }
  // Already on this anchor: a restart would only loosen a follow that is under way.
  if (cam->Target() == anchor) return;

  // Read before SetTarget overwrites them; these are the values the tweens climb back to.
  const float positionStiffness = cam->PositionLerpStiffness();
  const float rotationStiffness = cam->RotationLerpStiffness();
  const bool usePosLerp = cam->UsePosLerp();
  const bool useRotLerp = cam->UseRotLerp();
  // The stiffnesses have an effect only while smoothing is on, so both flags are forced on here
  // and get their earlier values back when the tweens complete.
  cam->SetUsePosLerp(true);
  cam->SetUseRotLerp(true);
  cam->SetTarget(anchor, kLoosePositionStiffness, kLooseRotationStiffness);
  if (engine::Camera* camera = cam->Cam()) camera->SetFieldOfView(kFieldOfView);

  // Bound to the camera: they die with it, whatever becomes of this trigger.
  engine::tween::To([cam] { return cam->PositionLerpStiffness(); },
                    [cam](float value) { cam->SetPositionLerpStiffness(value); }, positionStiffness,
                    duration, cam)
      .OnComplete([cam, usePosLerp] { cam->SetUsePosLerp(usePosLerp); });
  engine::tween::To([cam] { return cam->RotationLerpStiffness(); },
                    [cam](float value) { cam->SetRotationLerpStiffness(value); }, rotationStiffness,
                    duration, cam)
      .OnComplete([cam, useRotLerp] { cam->SetUseRotLerp(useRotLerp); });
}

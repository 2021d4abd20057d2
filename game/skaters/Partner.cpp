/*
 * Drives the skater beside the player through obstacle moves, couples sections and a short closing
 * run. PartnerMove markers publish the couples events, whose handlers call MoveToPlayer and
 * MoveTowardsSide. Both moves share the LerpPosAndRot routine and one handle, so a new move
 * replaces the last. The approach's completion callback then turns on the grip, the throws and,
 * with slingshot input, dragging; MoveTowardsSide takes them away before it sets off.
 */
#include "game/skaters/Partner.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/serial/TypeBuilder.h"
#include "game/activities/Obstacle.h"
#include "game/activities/Stage.h"
#include "game/activities/StageTags.h"
#include "game/core/GameManager.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/Player.h"
#include "game/skaters/SlingshotInput.h"
#include "game/ui/screens/GameViewController.h"

using GameSystem::PrefsManager;

void Partner::Begin() {
  SkaterBase::Begin();
  engine::Scene* scene = gameObject()->scene();
  // Stays null without a scene or an enabled player, which is why later uses test it first.
  player.Reset(scene != nullptr ? ::Player::OnIce(*scene) : nullptr);
}

void Partner::Unpause() {
  SkaterBase::Unpause();
}

void Partner::OnOBTriggerReached(const GameEvents::OBTriggerReached&) {
  engine::Log::Info(kPartnerLog, this);
  Pause();
}

void Partner::OnCouplesStart(const GameEvents::CouplesStart&) {
  MoveToPlayer();
}

void Partner::OnCouplesEnd(const GameEvents::CouplesEnd& evnt) {
  SkaterBase::OnCouplesEnd(evnt);
  MoveTowardsSide();
}

void Partner::GrabPlayer() {
  if (!grabSystem || !player) return;
  engine::Ref<engine::Transform> hips(player->HipsGrabTarget());
  // All the listed effectors get the same target, the hips transform that Player::Init hangs under
  // the model.
  for (const std::string& effector : effectors) {
    grabSystem->StartInteraction(effector, hips, kGrabBlendSeconds, kGrabBlendSeconds);
  }
}

// The hands hold until told to let go, so letting the held interactions go on is a release.
void Partner::FreePlayer() {
  if (grabSystem) grabSystem->StopAll();
}

void Partner::MoveToPlayer() {
  // Set before the approach has finished, so the next PartnerMove marker ends the section instead
  // of starting it again.
  moveCouplesRoutine = true;
  if (anim) {
    anim->SetSpeed(2.0f);
    anim->SetTrigger(BackSkate);
  }
  engine::Ref<::Player> who = player;
  StopRoutine(lerpRoutine);
  // The target is a callback, not a position, because the player keeps moving during the approach
  // and the point has to be read anew each frame.
  lerpRoutine = StartRoutine(LerpPosAndRot(
      [who] { return who ? who->PartnerCoupleMovePoint() : nullptr; }, glm::quat(1, 0, 0, 0),
      kCloseInSeconds,
      [this] {
        if (anim) anim->SetTrigger(StartSkate);
        if (!player) return;
        if (engine::Animator* theirs = player->Anim()) {
          theirs->Rebind();
          theirs->Play(::Player::kSkateRun);
        }
        // From here on the player's moves become throws, as long as canThrowJump allows them.
        player->SetPartnerMoveThrow(true);
        const bool onboarding = currentStage && currentStage->HasOnboarding();
        if (gameViewController) {
          // The jump button stays locked only on an onboarding stage whose partner tutorial is not
          // done yet.
          gameViewController->SetInteractableButton(GameViewController::kJumpButton,
                                                    !onboarding || PrefsManager::DonePartnerOB());
        }
        GrabPlayer();
        if (SlingshotInput* input = SlingshotInput::Instance()) {
          input->SetDragEnabled(GameManager::playerConfig.slingshotInput);
        }
      }));
}

void Partner::MoveTowardsSide() {
  SetAskingMove(-1);
  if (grabSystem) grabSystem->StopAll();
  if (anim) anim->SetSpeed(2.5f);
  if (player) player->SetPartnerMoveThrow(false);
  if (SlingshotInput* input = SlingshotInput::Instance()) input->SetDragEnabled(false);
  engine::Ref<::Player> who = player;
  StopRoutine(lerpRoutine);
  lerpRoutine = StartRoutine(LerpPosAndRot([who] { return who ? who->PartnerPoint() : nullptr; },
                                           glm::quat(1, 0, 0, 0), kCloseInSeconds,
                                           [this] {
                                             moveCouplesRoutine = false;
                                             accelRate = tempAccelRate;
                                           }));
}

engine::Routine Partner::LerpPosAndRot(std::function<engine::Transform*()> endPoint,
                                       glm::quat endRot, float period,
                                       std::function<void()> onComplete) {
  const float savedSpeed = Speed();
  tempAccelRate = accelRate;
  // The skater's own motion is switched off so that this routine alone places it.
  SetCanMove(false);
  SetSpeed(0.0f);
  accelRate = 0.0f;
  const glm::quat startRot = glm::quat(glm::radians(glm::vec3(0.0f, -3.0f, 0.0f)));
  const glm::vec3 startPos = transform()->position();
  // Capturing endPoint by reference holds across the yields because a coroutine keeps its by-value
  // parameters in its own frame. With no target point the skater stays at its current x and z; y
  // is 0 either way.
  const auto goal = [&endPoint, this] {
    engine::Transform* point = endPoint();
    const glm::vec3 at = point != nullptr ? point->position() : transform()->position();
    return glm::vec3(at.x, 0.0f, at.z);
  };
  float elapsed = 0.0f;
  float t = 0.0f;
  // With a period of 1 s and frames of 0.25 s the loop places t at 0, 0.25, 0.5 and 0.75; the
  // lines after it supply the exact end.
  while (elapsed < period) {
    // A linear blend of two unit quaternions is shorter than unit length, hence the normalize.
    transform()->SetRotation(glm::normalize(glm::lerp(startRot, endRot, t)));
    transform()->SetPosition(glm::mix(startPos, goal(), t));
    elapsed += engine::Time::DeltaTime();
    t = elapsed / period;
    co_await engine::NextFrame();
  }
  transform()->SetRotation(endRot);
  transform()->SetPosition(goal());
  SetCanMove(true);
  SetSpeed(savedSpeed);
  if (anim) anim->SetSpeed(1.0f);
  if (onComplete) onComplete();
}

void Partner::Finish() {
  if (anim) anim->SetTrigger(SkateBackwards);
}

void Partner::EndSequence(const glm::vec3& start, const glm::vec3& end) {
  SetSpeed(0.0f);
  accelRate = 0.0f;
  SetCanMove(false);
  if (anim) anim->SetTrigger(StartSkate);
  StartRoutine(EndRun(start, end));
}

// Takes both points by value, since references could dangle once the routine has yielded and the
// caller has returned.
engine::Routine Partner::EndRun(glm::vec3 start, glm::vec3 end) {
  const glm::vec3 along = end - start;
  // Normalizing a zero vector would give NaN, so equal points leave the heading as it is.
  if (glm::length(along) > 0.0f) transform()->SetForward(glm::normalize(along));
  float time = 0.0f;
  while (time / kEndRunSeconds <= 1.0f) {
    time += engine::Time::DeltaTime();
    // The clamp matters on the last pass: at 0.25 s frames the ratio runs 1/3, 2/3, 1 and then
    // 4/3, which is held at the end point.
    transform()->SetPosition(glm::mix(start, end, std::clamp(time / kEndRunSeconds, 0.0f, 1.0f)));
    co_await engine::NextFrame();
  }
  Finish();
  transform()->SetForward(glm::vec3(0.0f, 0.0f, 1.0f));
}

void Partner::SnapToPlayerCouplePoint() {
  if (!player) return;
  SetSpeed(player->Speed());
  if (engine::Transform* point = player->PartnerCoupleMovePoint()) {
    transform()->SetPosition(point->position());
  }
  transform()->SetRotation(glm::quat(1, 0, 0, 0));
}

// The move asked for is 0, kept in askingMove, which MoveTowardsSide puts back to -1.
int Partner::AskForRandomMove() {
  SetAskingMove(0);
  return 0;
}

void Partner::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag(StageTags::ObstacleStart)) {
    if (auto* obstacle = other.GetComponentInParent<Obstacle>(true)) {
      PerformMove(obstacle->ObstacleIndex(), kMoveDuration);
    }
  } else if (other.CompareTag(StageTags::Finish)) {
    Finish();
    SetSpeed(0.0f);
    SetCanMove(false);
  } else if (other.CompareTag(StageTags::PartnerMove)) {
    other.gameObject()->SetActive(false);
    // The flag drops only when the move aside completes, so markers need more than kCloseInSeconds
    // between the end of one section and the start of the next.
    if (moveCouplesRoutine) {
      GameEvents::Publish(GameEvents::CouplesEnd{});
    } else {
      GameEvents::Publish(GameEvents::CouplesStart{});
    }
  }
}

void Partner::Describe(engine::TypeBuilder<Partner>& type) {
  DescribeSkater(type);
  type.Field("grabSystem", &Partner::grabSystem);
  type.Field("effectors", &Partner::effectors);
}

#pragma once

#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Routine.h"
#include "game/camera/ICameraAnchors.h"
#include "game/skaters/SkaterBase.h"

class GameplayConfig;
class Partner;
class PlayerModelRef;
class TrackActivity;
class UpgradeConfig;

// The skater the user steers: button presses and slingshot releases become moves, the time from
// an obstacle's start zone to the press is graded, grades earn multiplier points, a wrong or
// missing move is a fall, and a move while the partner holds on is a throw jump. From the finish
// line on it flies the final jump, counts the end-spin taps and lands on the end point the
// multiplier chose.
class Player : public SkaterBase, public ICameraAnchors {
 public:
  static constexpr std::string_view kSkateRun = "Skate Run";
  static constexpr std::string_view kAuraScale = "AuraScale";
  static constexpr float kMoveDuration = 0.9f;

  // What one keyed moment of a clip does: effects to play and objects to switch on.
  struct AnimationEvent {
    std::vector<engine::Ref<engine::ParticleSystem>> play;
    std::vector<engine::Ref<engine::GameObject>> activate;
    void Invoke() const;
    static void Describe(engine::TypeBuilder<AnimationEvent>& type);
  };

  engine::Ref<engine::Transform> partnerPoint;
  engine::Ref<engine::Transform> partnerEndPointStart;
  engine::Ref<engine::Transform> partnerEndPointEnd;
  engine::Ref<engine::Transform> partnerCoupleMovePoint;
  engine::Ref<engine::Transform> partnerCoupleSequenceBeginPoint;
  std::vector<engine::Ref<engine::Transform>> cameraPositions;
  engine::Ref<engine::Transform> hipsGrabTarget;
  float throwJumpHeight = 11.0f;
  float throwJumpDuration = 1.55f;
  float finalJumpPeriod = 3.0f;
  float jumpHeightMultiplier = 0.3f;
  std::vector<AnimationEvent> animationEvents;
  engine::Ref<engine::ParticleSystem> cameraFlashVFX;
  engine::Ref<engine::ParticleSystem> auraVFX;
  engine::Ref<engine::GameObject> endSequenceVFXs;

  engine::RoutineHandle reactionTimeCounter;
  float reactionTime = 0.0f;
  int requiredMove = -1;
  engine::Ref<TrackActivity> trackActivity;
  engine::Ref<GameplayConfig> gameplayConfig;
  bool stumbleAtEndOfMove = false;
  bool stageComplete = false;
  bool atEndSpin = false;
  float endSpinTimer = 0.0f;
  bool endPointReached = false;
  int multPoints = 0;
  engine::Ref<PlayerModelRef> playerModelRef;
  engine::Ref<UpgradeConfig> upgradeConfig;
  float perfectReaction = 0.0f;
  float averageReaction = 0.0f;
  float goodReaction = 0.0f;

  engine::Transform* PartnerPoint() const { return partnerPoint.Get(); }
  engine::Transform* PartnerCoupleMovePoint() const { return partnerCoupleMovePoint.Get(); }
  engine::Transform* PartnerCoupleSequenceBeginPoint() const {
    return partnerCoupleSequenceBeginPoint.Get();
  }
  const std::vector<engine::Ref<engine::Transform>>& CameraPositions() const override {
    return cameraPositions;
  }
  engine::Transform* HipsGrabTarget() const { return hipsGrabTarget.Get(); }
  int MultPoints() const { return multPoints; }
  void SetMultPoints(int value);
  bool CanThrowJump() const { return canThrowJump; }
  void SetCanThrowJump(bool value) { canThrowJump = value; }
  bool PartnerMoveThrow() const { return partnerMoveThrow; }
  void SetPartnerMoveThrow(bool value) { partnerMoveThrow = value; }
  int JumpFails() const { return jumpFails; }
  int SpinFails() const { return spinFails; }
  int CrouchFails() const { return crouchFails; }
  int JumpPerfect() const { return jumpPerfect; }
  int SpinPerfect() const { return spinPerfect; }
  int CrouchPerfect() const { return crouchPerfect; }
  ::Partner* Partner() const;
  void SetPartner(::Partner* value);

  void OnCreate() override;
  void Init() override;
  void Begin() override;
  void PerformMove(int index, float duration) override;
  void FallMiss() override;
  void ResetMove() override;
  void Pause() override;
  void Unpause() override;
  void ThrowJump();
  // Plays the throw's own clip in place of the trick the move drew for move `index`.
  void PlayThrowClip(int index);
  void ExecuteAnimEvent(int ind);
  void IncreasePerfectCount(int index);
  void IncreaseFailCount(int index);

  // The finish.
  void ReachFinishLine(float jumpDelay);
  void FinishSequence();
  void TweenToFinishLine();

  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnDestroy() override;

  // The skater on the ice: the first switched-on one. The screens' previews are copies of a
  // skater's model with their Player switched off, and may come first in the scene.
  static Player* OnIce(const engine::Scene& scene);

  static void Describe(engine::TypeBuilder<Player>& type);

 protected:
  void SubscribeToGameEvents() override;
  void OnButtonPressed(const GameEvents::ButtonPressed& evnt) override;
  void OnOBTriggerReached(const GameEvents::OBTriggerReached& evnt) override;
  bool IsPlayer() const override { return true; }

 private:
  void OnObstacleStart(engine::Collider& trigger);
  void OnObstacleHit(engine::Collider& trigger);
  void OnObstacleReached();
  void OnEndPoint();
  void EndSpinTapping();
  void OnRelease(glm::vec2 v);
  void OnDrag(glm::vec2 d);
  void StopReactionCounter();
  void PlayPerfectEffects();
  engine::Routine ReactionCounter();
  engine::Routine SlowDownTime();
  engine::Routine ReleasePartnerNextFrame();
  engine::Routine LeaveFinishLine(float speed);

  bool canThrowJump = false;
  bool partnerMoveThrow = false;
  int jumpFails = 0;
  int spinFails = 0;
  int crouchFails = 0;
  int jumpPerfect = 0;
  int spinPerfect = 0;
  int crouchPerfect = 0;
  engine::Ref<::Partner> partner;
  uint64_t releaseId = 0;
  uint64_t dragId = 0;
};

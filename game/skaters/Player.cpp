/*
 * Turns triggers, button presses and slingshot drags into the player's moves, scores each obstacle
 * and plays the end of the stage. An obstacle's start zone sets requiredMove and starts the
 * reaction clock; its hit zone compares that with the move performed and changes multPoints. In a
 * couples section the same moves become throws, with the partner let go and grabbed again around
 * the flight. The finish line leads through a timer to the final jump, where multPoints picks the
 * landing point, and the end point pays out the level once.
 */
#include "game/skaters/Player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Input.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/store/Store.h"
#include "engine/tween/Tweens.h"
#include "game/activities/ActivityManager.h"
#include "game/activities/Obstacle.h"
#include "game/activities/Stage.h"
#include "game/activities/StageTags.h"
#include "game/activities/TrackActivity.h"
#include "game/core/Comfort.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/Core.h"
#include "game/core/GameManager.h"
#include "game/core/Prefs.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/GameplayConfig.h"
#include "game/skaters/Partner.h"
#include "game/skaters/PlayerModelRef.h"
#include "game/skaters/SkaterParameters.h"
#include "game/skaters/SlingshotInput.h"
#include "game/skaters/UpgradeConfig.h"
#include "game/skaters/Vibrations.h"
#include "game/ui/screens/GameViewController.h"
#include "game/ui/screens/ObViewController.h"
#include "game/util/RigidbodyExt.h"

using GameSystem::PrefsManager;

namespace {

constexpr int kMaxMultPoints = 10;
// Chance of slow motion after a perfect reaction, while the tutorial is not done.
constexpr float kSlowMotionChance = 0.48f;
constexpr float kSlowMotionScale = 0.5f;
// Length of each of the two phases, slowing down and coming back, in seconds as DeltaTime counts
// them.
constexpr float kSlowMotionPhase = 0.5f;
// A release must pull at least this far down (inches) to throw.
constexpr float kReleaseThreshold = -0.1f;
// A drag this far down (share of the screen) gives the fully low pose.
constexpr float kFullLowDrag = -0.15f;
// Wait after a throw lands before the next drag or throw is accepted.
constexpr float kThrowRegainSeconds = 0.2f;
// The throw's trigger, which the player's controller has alone.
constexpr std::string_view kThrowClip = SkaterParameters::kThrow;
constexpr float kEndSpinSlowAfter = 0.5f;
// The same length as kRinkJumpDelay, so the skater glides on from the line until the final jump
// takes over.
constexpr float kRinkLeaveSeconds = 0.5f;
constexpr float kRinkApproachSeconds = 1.75f;
constexpr float kRinkJumpHeightMultiplier = 0.05f;
constexpr float kTrackJumpDelay = 1.5f;
constexpr float kRinkJumpDelay = 0.5f;
// The tutorial step that teaches the throw by dragging.
constexpr int kSlingshotTeachIndex = 3;

bool ObDone() {
  return PrefsManager::DoneOB();
}

}  // namespace

// Empty references in either list are skipped, so a slot left unset does no harm.
void Player::AnimationEvent::Invoke() const {
  for (const auto& effect : play) {
    if (effect) effect->Play();
  }
  for (const auto& object : activate) {
    if (object) object->SetActive(true);
  }
}

void Player::AnimationEvent::Describe(engine::TypeBuilder<AnimationEvent>& type) {
  type.Field("play", &AnimationEvent::play);
  type.Field("activate", &AnimationEvent::activate);
}

::Partner* Player::Partner() const {
  return partner.Get();
}

void Player::SetPartner(::Partner* value) {
  partner.Reset(value);
}

// The points later index endPoints in FinishSequence, so they must never be negative and the list
// needs an entry for every value a run can end with.
void Player::SetMultPoints(int value) {
  multPoints = std::clamp(value, 0, kMaxMultPoints);
}

void Player::OnCreate() {
  playerModelRef.Reset(GetComponentInChildren<PlayerModelRef>(true));
  if (playerModelRef) anim.Reset(playerModelRef->Anim());
  upgradeConfig.Reset(ConfigLibrary::GetConfigByType<UpgradeConfig>());
}

// Hangs the grab target on the model's hips, so that it follows the animated body and not just the
// skater's root.
void Player::Init() {
  SkaterBase::Init();
  trackActivity.Reset(ActivityManager::GetActivityOfType<TrackActivity>(true));
  gameplayConfig.Reset(ConfigLibrary::GetConfigByType<GameplayConfig>());
  partnerMoveThrow = false;
  if (hipsGrabTarget && playerModelRef && playerModelRef->HipsParent() != nullptr) {
    hipsGrabTarget->SetParent(playerModelRef->HipsParent());
  }
}

void Player::SubscribeToGameEvents() {
  SkaterBase::SubscribeToGameEvents();
  GameEvents::Receive<GameEvents::OBTriggerReached>()
      .Subscribe([this](const GameEvents::OBTriggerReached& evnt) {
        canThrowJump = true;
        const bool slingshot = GameManager::playerConfig.slingshotInput;
        // With the slingshot, only the step that teaches the drag completes the partner tutorial;
        // with buttons, any step reached during a couples section does.
        if ((slingshot && evnt.Index == kSlingshotTeachIndex) || (!slingshot && partnerMoveThrow)) {
          PrefsManager::SetDonePartnerOB(true);
        }
      })
      .AddTo(*this);
}

void Player::Begin() {
  SkaterBase::Begin();
  const int level = PrefsManager::GetUpgradeLevel(UpgradeConfig::UpgradeType::Accuracy);
  const float a = upgradeConfig ? upgradeConfig->Accuracy() : 0.0f;
  const GameplayConfig& config = ConfigLibrary::RequireConfig<GameplayConfig>("Player");
  // Accuracy upgrades widen all three windows by the same amount: with 0.02 a level, level 5 and a
  // configured 0.3, the perfect window becomes 0.4.
  perfectReaction = a * static_cast<float>(level) + config.PerfectReaction();
  averageReaction = a * static_cast<float>(level) + config.AverageReaction();
  goodReaction = a * static_cast<float>(level) + config.GoodReaction();
  // On a stage with onboarding, throws stay locked until the partner tutorial is done or an
  // onboarding trigger is reached. Other stages allow them from the start.
  canThrowJump = !(currentStage && currentStage->HasOnboarding()) || PrefsManager::DonePartnerOB();
  if (SlingshotInput* input = SlingshotInput::Instance()) {
    // The input object keeps these listeners on its own, so they hold a checked reference instead
    // of a bare pointer. The ids are kept for OnDestroy to take them off.
    engine::Ref<Player> self(this);
    releaseId = input->OnRelease.Add([self](glm::vec2 v) {
      if (self) self->OnRelease(v);
    });
    dragId = input->OnDrag.Add([self](glm::vec2 d) {
      if (self) self->OnDrag(d);
    });
  }
}

void Player::OnDestroy() {
  if (SlingshotInput* input = SlingshotInput::Instance()) {
    input->OnRelease.Remove(releaseId);
    input->OnDrag.Remove(dragId);
  }
}

// Stopping the clock freezes reactionTime at the moment of the press; OnObstacleReached judges
// that value later, when the skater gets to the obstacle.
void Player::OnButtonPressed(const GameEvents::ButtonPressed& evnt) {
  if (paused) Unpause();
  StopReactionCounter();
  PerformMove(evnt.index, kMoveDuration);
}

void Player::OnOBTriggerReached(const GameEvents::OBTriggerReached&) {
  Pause();
  ResetMove();
  if (anim) anim->Play(kSkateRun);
  // The clock is left stopped at zero, so time spent reading the tutorial does not count against
  // the player's reaction.
  reactionTime = 0.0f;
  StopReactionCounter();
}

// Takes one of three paths, each paying one coin: a throw by button, a throw by slingshot, or an
// ordinary move. Only the button throw needs the crouching blend first, because a drag has already
// lowered both bodies through OnDrag.
void Player::PerformMove(int index, float duration) {
  if (partnerMoveThrow && canThrowJump) {
    if (!GameManager::playerConfig.slingshotInput) {
      engine::Ref<Player> self(this);
      PreJumpBlendSequence().OnComplete([self, index, duration] {
        Player* player = self.Get();
        if (player == nullptr) return;
        player->ThrowJump();
        // Calls the base version by name, since the override would test for a throw again and pay
        // a second coin. partnerMoveThrow is read afresh because the couples section may have
        // ended during the blend.
        player->SkaterBase::PerformMove(
            index, player->partnerMoveThrow ? player->throwJumpDuration : duration);
        player->PlayThrowClip(index);
      });
      if (partner) partner->PreJumpBlendSequence();
      GameEvents::Publish(GameEvents::AddToWallet{1});
      return;
    }
    ThrowJump();
    SkaterBase::PerformMove(index, partnerMoveThrow ? throwJumpDuration : duration);
    PlayThrowClip(index);
    GameEvents::Publish(GameEvents::AddToWallet{1});
    return;
  }
  if (anim) anim->Play(kSkateRun);
  SkaterBase::PerformMove(index, partnerMoveThrow ? throwJumpDuration : duration);
  GameEvents::Publish(GameEvents::AddToWallet{1});
}

// Must follow the base PerformMove, whose trick trigger it takes back before setting its own.
void Player::PlayThrowClip(int index) {
  // The move still counts as the move pressed; only the body does the partner's throw, not
  // the trick the move drew (a trick would end long before the flight does).
  if (!anim || !anim->HasParameter(engine::Animator::StringToHash(kThrowClip))) return;
  // Moves count from 0 and the table's types from 1, so move 1 looks up type 2. Every trick of
  // that type is reset, as the one drawn is not known here.
  const auto tricks = AnimCount.find(static_cast<TricksConfig::AnimType>(index + 1));
  if (tricks != AnimCount.end()) {
    for (const std::string& trick : tricks->second)
      anim->ResetTrigger(trick);
  }
  anim->SetTrigger(kThrowClip);
}

// Starts the flight and closes canThrowJump until shortly after landing, which also makes OnDrag
// and OnRelease ignore input in the air. The body animation is slowed meanwhile to fill the longer
// move.
void Player::ThrowJump() {
  GameEvents::Publish(GameEvents::PartnerThrown{});
  if (anim) anim->SetSpeed(0.55f);
  canThrowJump = false;
  StartRoutine(ReleasePartnerNextFrame());
  engine::Ref<Player> self(this);
  engine::tween::Sequence sequence = engine::tween::NewSequence();
  // Rising takes 0.5 and falling 0.55 of throwJumpDuration, so with 2 seconds the skater rises for
  // 1.0, falls for 1.1 and lands 0.1 after the move's own duration.
  sequence
      .Append(engine::tween::MoveY(*transform(), throwJumpHeight, throwJumpDuration * 0.5f)
                  .SetEase(engine::tween::Ease::OutFlash))
      .Append(engine::tween::MoveY(*transform(), 0.0f, throwJumpDuration * 0.55f)
                  .SetEase(engine::tween::Ease::InFlash));
  sequence.SetLink(*gameObject());
  sequence.OnComplete([self] {
    Player* player = self.Get();
    if (player == nullptr) return;
    if (player->anim) player->anim->SetSpeed(1.0f);
    GameSystem::Core::TimerEvent(kThrowRegainSeconds)
        .Subscribe([self](uint64_t) {
          if (self) self->canThrowJump = true;
        })
        .AddTo(*player);
    // The partner takes hold again only if the couples section is still on at landing; otherwise
    // it stays free.
    if (player->partnerMoveThrow && player->partner) player->partner->GrabPlayer();
  });
}

engine::Routine Player::ReleasePartnerNextFrame() {
  co_await engine::NextFrame();
  if (partner) partner->FreePlayer();
}

// Needs requiredMove still set, since the fail is counted against it; OnObstacleReached clears it
// only afterwards. ShowReaction runs from 0 for perfect to 3 for a miss.
void Player::FallMiss() {
  SkaterBase::FallMiss();
  Vibrations::HeavyVibration();
  GameEvents::Publish(GameEvents::ShowReaction{3});
  IncreaseFailCount(requiredMove);
  SetMultPoints(multPoints + (gameplayConfig ? gameplayConfig->FallMultiplierPoints() : 0));
  GameEvents::Publish(GameEvents::UpdateMultPointsBar{maxEndBoost, multPoints});
}

void Player::ResetMove() {
  SkaterBase::ResetMove();
  // Set in OnObstacleStart when the right move was already under way on entering the zone.
  // Pressing too early costs one point and a stumble once the move ends, unless the skater has
  // fallen.
  if (stumbleAtEndOfMove && !Fallen()) {
    if (multPoints > 0) SetMultPoints(multPoints - 1);
    if (anim) anim->SetTrigger(Stumble);
    stumbleAtEndOfMove = false;
    GameEvents::Publish(GameEvents::ShowReaction{2});
  }
  // While paused, the buttons are left as they are, so ending a move does not open them on its
  // own.
  if (!paused && gameViewController) gameViewController->SetInteractableButtons(true);
  moveRoutine.Reset();
}

void Player::Pause() {
  SkaterBase::Pause();
  if (PathTween().IsActive()) PathTween().Pause();
}

void Player::Unpause() {
  SkaterBase::Unpause();
  if (PathTween().IsActive()) {
    // While the path tween carries the skater, its own movement stays off, or both would move it
    // at once. This comes after the base call so that these values stand.
    SetCanMove(false);
    SetSpeed(0.0f);
    PathTween().Play();
  }
}

void Player::ExecuteAnimEvent(int ind) {
  if (ind >= 0 && ind < static_cast<int>(animationEvents.size())) {
    animationEvents[static_cast<size_t>(ind)].Invoke();
  }
}

// Index 0 is the spin, 1 the jump and 2 the crouch. Any other value, such as the -1 of no required
// move, counts nothing.
void Player::IncreasePerfectCount(int index) {
  if (index == 0) ++spinPerfect;
  if (index == 1) ++jumpPerfect;
  if (index == 2) ++crouchPerfect;
}

void Player::IncreaseFailCount(int index) {
  if (index == 0) ++spinFails;
  if (index == 1) ++jumpFails;
  if (index == 2) ++crouchFails;
}

void Player::StopReactionCounter() {
  StopRoutine(reactionTimeCounter);
  reactionTimeCounter.Reset();
}

// Runs until the time first passes the configured average window, then leaves reactionTime there.
// A move pressed later is therefore judged by that last value, not by the real delay.
engine::Routine Player::ReactionCounter() {
  reactionTime = 0.0f;
  const float limit = gameplayConfig ? gameplayConfig->AverageReaction() : 0.0f;
  while (reactionTime <= limit) {
    reactionTime += engine::Time::DeltaTime();
    co_await engine::NextFrame();
  }
}

void Player::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag(StageTags::ObstacleStart)) {
    OnObstacleStart(other);
  } else if (other.CompareTag(StageTags::Obstacle)) {
    OnObstacleHit(other);
  } else if (other.CompareTag(StageTags::Finish)) {
    // TweenToFinishLine sets stageComplete before it moves the skater to the line, so touching
    // this trigger on the way does not start a second ending.
    if (!stageComplete) ReachFinishLine(kTrackJumpDelay);
  } else if (other.CompareTag(StageTags::EndPoint)) {
    OnEndPoint();
  }
}

void Player::OnObstacleStart(engine::Collider& trigger) {
  Obstacle* obstacle = trigger.GetComponentInParent<Obstacle>(true);
  if (obstacle == nullptr) return;
  currentObstacle.Reset(obstacle);
  requiredMove = obstacle->ObstacleIndex();
  StopReactionCounter();
  reactionTimeCounter = StartRoutine(ReactionCounter());
  // The move was begun before the cue, so it still clears the obstacle if it lasts, but ends in a
  // stumble.
  if (movePerformed && requiredMove == moveIndex) stumbleAtEndOfMove = true;
}

void Player::OnObstacleHit(engine::Collider& trigger) {
  engine::Ref<Obstacle> obstacle(trigger.GetComponentInParent<Obstacle>(true));
  if (obstacle) obstacle->PlayBurst();
  if (obstacle) obstacle->ExplodeMelons();
  StopReactionCounter();
  // An obstacle whose start zone the skater never entered (sailing over it in a throw, or off
  // its line) still demands its move: what fails there is counted against that move like any
  // other fall, and a right move made without the cue counts as a late one.
  if (requiredMove < 0 && obstacle) {
    requiredMove = obstacle->ObstacleIndex();
    reactionTime = averageReaction;
  }
  // Published before the judging, which sets requiredMove back to -1.
  GameEvents::Publish(GameEvents::ObstacleReached{obstacle});
  OnObstacleReached();
}

void Player::PlayPerfectEffects() {
  // Reduced motion leaves out only the camera flash; the aura still plays.
  if (cameraFlashVFX && !Comfort::reducedMotion) cameraFlashVFX->Play();
  if (auraVFX) {
    auraVFX->Play();
    if (auto* aura = auraVFX->GetComponentInChildren<engine::Animator>(true))
      aura->Play(kAuraScale);
  }
}

// A right move is graded from the tightest window outwards: with windows of 0.3, 0.5 and 0.8, a
// reaction of 0.4 is good and earns that grade's points. One slower than the average window clears
// the obstacle without points or a reaction, and a wrong or absent move is a fall.
void Player::OnObstacleReached() {
  const GameplayConfig* config = gameplayConfig.Get();
  if (movePerformed && moveIndex == requiredMove) {
    const auto add = [this](int points) {
      if (multPoints < maxEndBoost) SetMultPoints(multPoints + points);
    };
    if (reactionTime <= perfectReaction) {
      GameEvents::Publish(GameEvents::ShowReaction{0});
      Vibrations::HeavyVibration();
      add(config ? config->PerfectReactionMultiplierPoints() : 0);
      PlayPerfectEffects();
      if (!ObDone() && engine::Random::Value() <= kSlowMotionChance) StartRoutine(SlowDownTime());
      IncreasePerfectCount(moveIndex);
    } else if (reactionTime <= goodReaction) {
      GameEvents::Publish(GameEvents::ShowReaction{1});
      Vibrations::LightVibration();
      add(config ? config->GoodReactionMultiplierPoints() : 0);
    } else if (reactionTime <= averageReaction) {
      GameEvents::Publish(GameEvents::ShowReaction{2});
      Vibrations::FailureVibration();
      add(config ? config->AverageReactionMultiplierPoints() : 0);
    }
  } else {
    FallMiss();
  }
  // A grade may carry the points past the stage's limit: at 7 of 8, a gain of 3 gives 10, trimmed
  // here to 8 before the bar is told.
  if (multPoints > maxEndBoost) SetMultPoints(maxEndBoost);
  GameEvents::Publish(GameEvents::UpdateMultPointsBar{maxEndBoost, multPoints});
  // Marks that nothing is demanded, which is how OnObstacleHit recognises an obstacle whose start
  // zone was missed.
  requiredMove = -1;
}

// Each phase blends from the current scale, not from a stored start, so it closes in faster than a
// straight line: from 1.0 towards 0.5, an elapsed 0.1 gives 0.9 and 0.2 then gives 0.74. The last
// pass runs with elapsed above 0.5, so t is 1 and the target is reached; ending on 1.0 restores
// normal speed.
engine::Routine Player::SlowDownTime() {
  for (const float target : {kSlowMotionScale, 1.0f}) {
    float elapsed = 0.0f;
    while (elapsed <= kSlowMotionPhase) {
      elapsed += engine::Time::DeltaTime();
      const float t = std::clamp(2.0f * elapsed, 0.0f, 1.0f);
      const float scale = engine::Time::TimeScale();
      engine::Time::SetTimeScale(scale + (target - scale) * t);
      co_await engine::NextFrame();
    }
  }
}

// Downward pulls are negative: -0.05 is too short and only lets both skaters stand up again, while
// -0.4 performs the jump. A full pull also ends a tutorial pause, for the partner as well, and
// puts the teaching hands away.
void Player::OnRelease(glm::vec2 v) {
  if (!canThrowJump) return;
  if (v.y > kReleaseThreshold) {
    TweenBlendToStand(0.2f, 0.0f);
    if (partner) partner->TweenBlendToStand(0.2f, 0.0f);
    return;
  }
  if (paused) {
    Unpause();
    if (partner) {
      partner->Unpause();
      if (partner->GrabSystem() != nullptr) partner->GrabSystem()->StopAll();
    }
    engine::Scene* scene = gameObject()->scene();
    if (auto* hands =
            scene != nullptr ? scene->FindObjectOfType<ObViewController>(true) : nullptr) {
      hands->HideAllHands();
    }
  }
  TweenBlendToStand(0.1f, 0.0f);
  if (partner) partner->TweenBlendToStand(0.1f, 0.0f);
  // Move 1 is the jump; PerformMove makes it a throw only during a couples section.
  PerformMove(1, kMoveDuration);
}

void Player::OnDrag(glm::vec2 d) {
  if (!canThrowJump) return;
  // Half of the full drag, -0.075, gives 0.5. An upward drag comes out negative and is held at 0.
  // The partner gets the same value so both crouch together.
  const float low = std::clamp(d.y / kFullLowDrag, 0.0f, 1.0f);
  if (anim) anim->SetFloat(RunLowBlend, low);
  if (partner && partner->Anim() != nullptr) partner->Anim()->SetFloat(RunLowBlend, low);
}

// Shared by track and rink, which differ in the delay before the final jump. The timer is tied to
// this component and checks that the player still exists.
void Player::ReachFinishLine(float jumpDelay) {
  stageComplete = true;
  if (anim) anim->SetTrigger(SkateBackwards);
  GameEvents::Publish(GameEvents::FinishLineReached{});
  engine::Ref<Player> self(this);
  GameSystem::Core::TimerEvent(jumpDelay)
      .Subscribe([self](uint64_t) {
        if (self) self->FinishSequence();
      })
      .AddTo(*this);
  if (playerModelRef && playerModelRef->EndTrailVFX() != nullptr) {
    playerModelRef->EndTrailVFX()->SetActive(true);
  }
}

void Player::FinishSequence() {
  GameEvents::Publish(GameEvents::OnFinalJump{});
  if (anim) anim->SetTrigger(Jump);
  SetCanMove(false);
  atEndSpin = true;
  // An index beyond the list makes at() throw, so endPoints has to cover the points held here.
  const glm::vec3 target = endPoints.at(static_cast<size_t>(multPoints))->position();
  // More points mean a farther target and a longer flight: a period of 2.0 with 0.05 a point and 6
  // points gives 2.3 seconds. The sum is kept in the field, so this must run once a stage.
  finalJumpPeriod = finalJumpPeriod + jumpHeightMultiplier * static_cast<float>(multPoints);
  if (rb) QuillLibrary::RigidbodyExt::ImpulseToLandOn(*rb, target, finalJumpPeriod);
}

void Player::OnUpdate() {
  Drive();
  // Paused: a tap on the overlay is not a tap on the skater.
  if (atEndSpin && !endPointReached && !engine::Time::Held()) EndSpinTapping();
}

// Each tap pays at least one coin. At level 10 the first draw succeeds for 25 percent of taps; of
// those, a tenth pay 10 / 5 + 5 = 7, a fifth pay 10 / 5 + 2 = 4, and the rest still pay 1. Below
// level 2 there is no extra draw.
void Player::EndSpinTapping() {
  endSpinTimer += engine::Time::DeltaTime();
  if (engine::Input::GetPointerDown()) {
    const int level = PrefsManager::GetUpgradeLevel(UpgradeConfig::UpgradeType::OfflineEarnings);
    int amount = 1;
    if (level >= 2 && engine::Random::Value() < static_cast<float>(level) * 0.025f) {
      const float r2 = engine::Random::Value();
      if (r2 > 0.1f && r2 <= 0.3f) {
        amount = level / 5 + 2;
      } else if (r2 <= 0.1f) {
        amount = level / 5 + 5;
      }
    }
    GameEvents::Publish(GameEvents::AddToWallet{amount});
    GameEvents::Publish(GameEvents::EndSpinTap{});
    if (anim) anim->SetSpeed(1.0f + 0.05f * static_cast<float>(level));
    endSpinTimer = 0.0f;
    Vibrations::LightVibration();
  }
  // Each tap restarts the timer, so the faster spin lasts as long as taps come less than half a
  // second apart.
  if (endSpinTimer >= kEndSpinSlowAfter && anim) anim->SetSpeed(1.0f);
}

// The rink has no run up to a line, so the skater is taken off its path and tweened there, keeping
// its own height.
void Player::TweenToFinishLine() {
  if (PathTween().IsActive()) PathTween().Kill(false);
  stageComplete = true;
  engine::Transform* line = currentStage ? currentStage->FinishLine() : nullptr;
  if (line == nullptr) return;
  const glm::quat lineRotation = line->rotation();
  const glm::vec3 to(line->position().x, transform()->position().y, line->position().z);
  engine::tween::Rotate(*transform(), lineRotation, kRinkApproachSeconds).SetLink(*gameObject());
  engine::Ref<Player> self(this);
  engine::Ref<engine::Transform> lineRef(line);
  engine::tween::Move(*transform(), to, kRinkApproachSeconds)
      .SetEase(engine::tween::Ease::Linear)
      .SetLink(*gameObject())
      .OnComplete([self, lineRef] {
        Player* player = self.Get();
        if (player == nullptr) return;
        player->ReachFinishLine(kRinkJumpDelay);
        if (lineRef) player->transform()->SetRotation(lineRef->rotation());
        const float max = player->maxSpeed;
        // The glide gains 5 percent of maxSpeed for each rink level, up to double: with 10, level
        // 4 gives 12 and level 20 or more gives 20.
        const float speed =
            max + std::min(max, max * 0.05f * static_cast<float>(PrefsManager::RinkLevelIndex()));
        player->StartRoutine(player->LeaveFinishLine(speed));
        // Set after ReachFinishLine but still in time, because FinishSequence reads it only when
        // the jump delay has passed.
        player->jumpHeightMultiplier = kRinkJumpHeightMultiplier;
      });
}

// Moves by speed times frame time, so the distance hardly depends on the frame rate: a speed of 12
// covers about 6 units.
engine::Routine Player::LeaveFinishLine(float speed) {
  float elapsed = 0.0f;
  while (elapsed < kRinkLeaveSeconds) {
    const float dt = engine::Time::DeltaTime();
    transform()->Translate(glm::vec3(0.0f, 0.0f, speed * dt));
    elapsed += dt;
    co_await engine::NextFrame();
  }
}

void Player::OnEndPoint() {
  // A second touch of the trigger must do nothing, or the bonus would be paid and the level
  // completed again.
  if (endPointReached) return;
  endPointReached = true;
  if (anim) anim->SetSpeed(1.0f);
  // Stops physics from carrying the body on past the landing point.
  if (rb) rb->isKinematic = true;
  if (anim) anim->SetTrigger(FinalLanding);
  {
    // The bonus, the level's counters and indices, its unlock progress and the onboarding flag
    // are one moment of the save: a game killed half way through must not keep the pay and
    // forget the level, or the level is played and paid again.
    engine::Store::Batch levelEnd(PrefsManager::Store());
    const int bonus = trackActivity ? trackActivity->LevelGemsCollected() : 0;
    GameEvents::Publish(GameEvents::AddToWallet{bonus});
    if (endSequenceVFXs) endSequenceVFXs->SetActive(true);
    GameEvents::Publish(GameEvents::ActivitySatisfied{ActivityManager::CurrentActivity()});
    GameSystem::Core::CompleteOb();
  }
  if (partner && partnerEndPointStart && partnerEndPointEnd) {
    partner->EndSequence(partnerEndPointStart->position(), partnerEndPointEnd->position());
  }
}

// Gives the first enabled player, passing over disabled ones, or null when the scene has none
// enabled.
Player* Player::OnIce(const engine::Scene& scene) {
  for (Player* player : scene.FindObjectsOfType<Player>())
    if (player->Enabled()) return player;
  return nullptr;
}

// The quoted names are the keys of the stored fields, so renaming one cuts it off from documents
// already written. The shared skater fields are added first.
void Player::Describe(engine::TypeBuilder<Player>& type) {
  DescribeSkater(type);
  type.Field("partnerPoint", &Player::partnerPoint);
  type.Field("partnerEndPointStart", &Player::partnerEndPointStart);
  type.Field("partnerEndPointEnd", &Player::partnerEndPointEnd);
  type.Field("partnerCoupleMovePoint", &Player::partnerCoupleMovePoint);
  type.Field("partnerCoupleSequenceBeginPoint", &Player::partnerCoupleSequenceBeginPoint);
  type.Field("cameraPositions", &Player::cameraPositions);
  type.Field("hipsGrabTarget", &Player::hipsGrabTarget);
  type.Field("throwJumpHeight", &Player::throwJumpHeight);
  type.Field("throwJumpDuration", &Player::throwJumpDuration);
  type.Field("finalJumpPeriod", &Player::finalJumpPeriod);
  type.Field("jumpHeightMultiplier", &Player::jumpHeightMultiplier);
  type.Field("animationEvents", &Player::animationEvents);
  type.Field("cameraFlashVFX", &Player::cameraFlashVFX);
  type.Field("auraVFX", &Player::auraVFX);
  type.Field("endSequenceVFXs", &Player::endSequenceVFXs);
}

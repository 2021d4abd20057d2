/*
 * Runs what skaters share on the ice: forward motion, timed moves, falls and pauses. Init
 * subscribes to the game events, loads the trick pools and, in Tween mode, builds the looping path
 * that Begin later plays, so Init has to come first. From then on Drive turns canMove, fallen and
 * speed into motion, while a move runs as a routine that publishes its start and its end. A fall
 * or a new move cuts the running one short. The event handlers are virtual, so a subclass can
 * replace the default reactions.
 */
#include "game/skaters/SkaterBase.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/activities/Stage.h"
#include "game/core/Core.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/SkaterParameters.h"
#include "game/skaters/SlingshotInput.h"
#include "game/ui/screens/GameViewController.h"
#include "game/util/Collections.h"

using GameSystem::PrefsManager;

// Each name is hashed once at static initialization, so later animator calls pass an int. The
// names are constexpr, so initialization order between files does not matter here.
const int SkaterBase::StartSkate = engine::Animator::StringToHash(SkaterParameters::kStartSkate);
const int SkaterBase::BackSkate = engine::Animator::StringToHash(SkaterParameters::kBackSkate);
const int SkaterBase::Fall = engine::Animator::StringToHash(SkaterParameters::kFall);
const int SkaterBase::MoveIndex = engine::Animator::StringToHash(SkaterParameters::kMoveIndex);
// Hashes the parameter "SkateFinished", despite the constant's name; BackSkate is a separate
// trigger.
const int SkaterBase::SkateBackwards =
    engine::Animator::StringToHash(SkaterParameters::kSkateFinished);
const int SkaterBase::Stumble = engine::Animator::StringToHash(SkaterParameters::kStumble);
const int SkaterBase::Jump = engine::Animator::StringToHash(SkaterParameters::kJump);
const int SkaterBase::FinalLanding =
    engine::Animator::StringToHash(SkaterParameters::kFinalLanding);
const int SkaterBase::Variation = engine::Animator::StringToHash(SkaterParameters::kMoveVariation);
const int SkaterBase::RunLowBlend = engine::Animator::StringToHash(SkaterParameters::kRunLowBlend);

namespace {

// A rink lap gives each path point this long.
constexpr float kSecondsPerTweenPosition = 5.0f;
constexpr int kPathResolution = 20;
constexpr float kPathLookAhead = 0.01f;

}  // namespace

SkaterBase::~SkaterBase() = default;

void SkaterBase::Init() {
  SubscribeToGameEvents();
  rb.Reset(GetComponent<engine::Rigidbody>());
  engine::Scene* scene = gameObject()->scene();
  currentStage.Reset(scene != nullptr ? scene->FindObjectOfType<Stage>() : nullptr);
  gameViewController.Reset(scene != nullptr ? scene->FindObjectOfType<GameViewController>(true)
                                            : nullptr);
  endPoints = currentStage->EndPoints();
  // The last valid index into endPoints: five points give 4, and an empty list gives -1.
  maxEndBoost = static_cast<int>(endPoints.size()) - 1;
  for (const TricksConfig::AnimType type :
       {TricksConfig::AnimType::Spin, TricksConfig::AnimType::Jump, TricksConfig::AnimType::Down}) {
    AnimCount[type] = PrefsManager::GetAvailableAnims(type);
  }
  if (skateMovementMode == MovementMode::Tween) {
    std::vector<glm::vec3> points;
    for (const auto& each : currentStage->TweenPositions()) {
      if (each) points.push_back(each->position());
    }
    engine::tween::PathOptions options;
    options.resolution = kPathResolution;
    options.lookAhead = kPathLookAhead;
    // Has to be computed before points is moved into the path below. Empty references were
    // skipped, so they add no time: four remaining points give 4 * 5 = 20 seconds a lap.
    const float duration = static_cast<float>(points.size()) * kSecondsPerTweenPosition;
    pathTween = engine::tween::Path(*transform(), std::move(points), duration, options);
    // The tween is kept alive and paused, so it stands ready until Begin plays it; -1 makes it
    // loop without end.
    pathTween.SetEase(engine::tween::Ease::Linear)
        .SetLoops(-1, engine::tween::LoopType::Restart)
        .SetAutoKill(false)
        .Pause();
  }
}

void SkaterBase::SubscribeToGameEvents() {
  // The lambdas capture a raw this, so AddTo has to tie each subscription to the skater's
  // lifetime.
  GameEvents::Receive<GameEvents::ButtonPressed>()
      .Subscribe([this](const GameEvents::ButtonPressed& e) { OnButtonPressed(e); })
      .AddTo(*this);
  GameEvents::Receive<GameEvents::FinishLineReached>()
      .Subscribe([this](const GameEvents::FinishLineReached& e) { OnFinishLineReached(e); })
      .AddTo(*this);
  GameEvents::Receive<GameEvents::OBTriggerReached>()
      .Subscribe([this](const GameEvents::OBTriggerReached& e) { OnOBTriggerReached(e); })
      .AddTo(*this);
  GameEvents::Receive<GameEvents::CouplesStart>()
      .Subscribe([this](const GameEvents::CouplesStart& e) { OnCouplesStart(e); })
      .AddTo(*this);
  GameEvents::Receive<GameEvents::CouplesEnd>()
      .Subscribe([this](const GameEvents::CouplesEnd& e) { OnCouplesEnd(e); })
      .AddTo(*this);
}

void SkaterBase::Begin() {
  if (skateMovementMode == MovementMode::Tween) {
    pathTween.Play();
  } else {
    canMove = true;
  }
  if (anim) anim->SetTrigger(StartSkate);
}

// Resets first so that two move routines never overlap. A move replaced during its wait does not
// publish MoveEnded, so listeners can see two MoveStarted events in a row.
void SkaterBase::PerformMove(int index, float duration) {
  ResetMove();
  moveRoutine = StartRoutine(PerformMoveRoutine(index, duration));
}

engine::Routine SkaterBase::PerformMoveRoutine(int index, float duration) {
  GameEvents::Publish(GameEvents::MoveStarted{this, index});
  moveIndex = index;
  // Trick types are numbered one above move indices: move 0 draws from the type with value 1.
  // AnimCount holds lists of trigger names, not counts.
  const auto& names = AnimCount[static_cast<TricksConfig::AnimType>(index + 1)];
  const std::string trigger = QuillLibrary::Collections::RandomItem(names);
  if (anim) {
    anim->SetTrigger(trigger);
    anim->SetInteger(MoveIndex, index);
  }
  movePerformed = true;
  co_await engine::WaitSeconds(duration);
  // Published before the reset, while moveIndex and movePerformed still describe the finished
  // move.
  GameEvents::Publish(GameEvents::MoveEnded{this, index});
  // This sequence is ending by itself: nothing is left for the reset to stop.
  moveRoutine.Reset();
  ResetMove();
}

void SkaterBase::FallMiss() {
  if (anim) anim->SetTrigger(Fall);
  FallTime();
}

void SkaterBase::ResetMove() {
  StopRoutine(moveRoutine);
  // -1 stands for no move and matches the default both animator integers are declared with.
  moveIndex = -1;
  if (anim) {
    anim->SetInteger(MoveIndex, -1);
    anim->SetInteger(Variation, -1);
  }
  movePerformed = false;
}

void SkaterBase::FallTime() {
  // A fall during a move stops the routine in its wait, so that move publishes no MoveEnded.
  if (moveRoutine.IsRunning()) {
    StopRoutine(moveRoutine);
    moveRoutine.Reset();
    ResetMove();
  }
  // Only the player's own fall locks the buttons; another skater's fall must leave them usable.
  if (IsPlayer() && gameViewController) gameViewController->SetInteractableButtons(false);
  fallen = true;
  engine::Ref<SkaterBase> self(this);
  GameSystem::Core::TimerEvent(fallDuration)
      .Subscribe([self](uint64_t) {
        SkaterBase* skater = self.Get();
        if (skater == nullptr) return;
        if (skater->anim) skater->anim->SetTrigger(StartSkate);
        skater->fallen = false;
        if (skater->IsPlayer() && skater->gameViewController) {
          skater->gameViewController->SetInteractableButtons(true);
        }
      })
      .AddTo(*this);
}

void SkaterBase::Pause() {
  canMove = false;
  if (anim) anim->SetSpeed(0.0f);
  speed = 0.0f;
  paused = true;
}

void SkaterBase::Unpause() {
  canMove = true;
  if (anim) anim->SetSpeed(1.0f);
  paused = false;
  // Full speed returns at once, without the gradual build-up Drive gives after a fall.
  speed = maxSpeed;
}

// Starts from the current RunLowBlend value. The lambdas hold their own reference to the animator
// and check it on each call, because the tween can outlast it.
engine::tween::Tween SkaterBase::TweenBlendToStand(float duration, float endValue) {
  engine::Ref<engine::Animator> animator = anim;
  return engine::tween::To([animator] { return animator ? animator->GetFloat(RunLowBlend) : 0.0f; },
                           [animator](float value) {
                             if (animator) animator->SetFloat(RunLowBlend, value);
                           },
                           endValue, duration, this)
      .SetEase(engine::tween::Ease::Linear);
}

engine::tween::Tween SkaterBase::PreJumpBlendSequence() {
  engine::tween::Sequence sequence = engine::tween::NewSequence();
  sequence.Append(TweenBlendToStand(0.2f, 1.0f)).Append(TweenBlendToStand(0.12f, 0.0f));
  return sequence;
}

void SkaterBase::OnUpdate() {
  Drive();
}

void SkaterBase::Drive() {
  if (!canMove) {
    speed = 0.0f;
    return;
  }
  const float dt = engine::Time::DeltaTime();
  // The same rate speeds up and brakes. With accelRate 10, maxSpeed 8 and a 0.1 s frame, 7.5
  // becomes 8.5 and is clamped to 8; when fallen, 0.5 becomes -0.5 and is held at 0, so the skater
  // stops instead of sliding backwards.
  speed += (fallen ? -accelRate : accelRate) * dt;
  speed = std::clamp(speed, 0.0f, maxSpeed);
  if (speed > 0.0f) transform()->Translate(glm::vec3(0.0f, 0.0f, speed * dt));
}

void SkaterBase::OnButtonPressed(const GameEvents::ButtonPressed&) {
  // The check matters: Unpause sets speed to maxSpeed, so without it any press would cancel a
  // build-up or the braking of a fall.
  if (paused) Unpause();
}

void SkaterBase::OnOBTriggerReached(const GameEvents::OBTriggerReached&) {
  Pause();
}

void SkaterBase::OnCouplesStart(const GameEvents::CouplesStart&) {}

void SkaterBase::OnCouplesEnd(const GameEvents::CouplesEnd&) {
  if (SlingshotInput* input = SlingshotInput::Instance()) input->SetDragEnabled(false);
  TweenBlendToStand(0.3f, 0.0f);
}

void SkaterBase::OnFinishLineReached(const GameEvents::FinishLineReached&) {
  TweenBlendToStand(0.3f, 0.0f);
}

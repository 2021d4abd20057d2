/*
 * Holds the state that moves, falls and pauses share, and lets subclasses change each reaction.
 * Game events arrive through the subscriptions made in Init and go to the virtual handlers. A move
 * runs as a coroutine from PerformMove until its time is up or something stops it, while OnUpdate
 * drives the skater every frame. The two meet only in a few flags: fallen turns driving into
 * braking, and canMove switches it off.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvents.h"
#include "game/skaters/TricksConfig.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

class GameViewController;
class Obstacle;
class Stage;

// What both skaters do alike: drive along the level or ride the rink's path, play a move
// through the animation controller for a set time, fall and get up, stop at tutorial steps, and
// blend the stroke between upright and low. The activity sets the movement mode, calls Init,
// and calls Begin when the level starts.
class SkaterBase : public engine::Component {
 public:
  // Only Tween is tested for in the base code, so None drives just as Translate does once Begin
  // has run.
  enum class MovementMode : int32_t { None = 0, Translate = 1, Tween = 2 };

  // Controller parameter ids, resolved once.
  static const int StartSkate;
  static const int BackSkate;
  static const int Fall;
  static const int MoveIndex;
  static const int SkateBackwards;
  static const int Stumble;
  static const int Jump;
  static const int FinalLanding;
  static const int Variation;
  static const int RunLowBlend;

  engine::Ref<engine::Animator> anim;
  float fallDuration = 1.25f;
  float maxSpeed = 20.0f;
  // Speed gained per second, and lost per second while fallen: at 7.5 a standing skater reaches 20
  // after about 2.7 seconds.
  float accelRate = 7.5f;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<Obstacle> currentObstacle;
  engine::Ref<Stage> currentStage;
  engine::Ref<GameViewController> gameViewController;
  std::vector<engine::Ref<engine::Transform>> endPoints;
  // Last index into endPoints, or -1 when there are none.
  int maxEndBoost = 0;
  // -1 between moves, otherwise 0 spin, 1 jump or 2 crouch.
  int moveIndex = -1;
  // True from the moment a move's trigger is set until ResetMove.
  bool movePerformed = false;
  bool paused = false;
  // Trigger names the player owns per move type.
  std::map<TricksConfig::AnimType, std::vector<std::string>> AnimCount;
  // Handle of the current move, kept so that it can be cut short.
  engine::RoutineHandle moveRoutine;

  // Pure, so that only subclasses can be created.
  ~SkaterBase() override = 0;

  engine::tween::Tween& PathTween() { return pathTween; }
  void SetPathTween(engine::tween::Tween tween) { pathTween = std::move(tween); }
  MovementMode SkateMovementMode() const { return skateMovementMode; }
  void SetSkateMovementMode(MovementMode mode) { skateMovementMode = mode; }
  bool CanMove() const { return canMove; }
  void SetCanMove(bool value) { canMove = value; }
  bool Fallen() const { return fallen; }
  void SetFallen(bool value) { fallen = value; }
  float Speed() const { return speed; }
  // Drive has the last word: it zeroes the speed while canMove is false and clamps it to maxSpeed
  // otherwise.
  void SetSpeed(float value) { speed = value; }
  engine::Animator* Anim() const { return anim.Get(); }
  float MAXSpeed() const { return maxSpeed; }
  void SetMAXSpeed(float value) { maxSpeed = value; }
  float AccelRate() const { return accelRate; }
  void SetAccelRate(float value) { accelRate = value; }

  virtual void Init();
  virtual void Begin();
  virtual void PerformMove(int index, float duration);
  virtual void FallMiss();
  virtual void ResetMove();
  virtual void Pause();
  virtual void Unpause();

  engine::tween::Tween TweenBlendToStand(float duration, float endValue);
  engine::tween::Tween PreJumpBlendSequence();

  void OnUpdate() override;

 protected:
  // An override has to call this version too, or the handlers below receive nothing.
  virtual void SubscribeToGameEvents();
  virtual void OnCouplesStart(const GameEvents::CouplesStart& evnt);
  virtual void OnFinishLineReached(const GameEvents::FinishLineReached& evnt);
  virtual void OnCouplesEnd(const GameEvents::CouplesEnd& evnt);
  virtual void OnButtonPressed(const GameEvents::ButtonPressed& evnt);
  virtual void OnOBTriggerReached(const GameEvents::OBTriggerReached& evnt);

  // The per-frame drive; the player adds its finish steps after it.
  void Drive();
  // Ends a running move and keeps the skater fallen for fallDuration; setting the Fall trigger is
  // left to the caller.
  void FallTime();
  // Decides whether a fall locks the move buttons, so that another skater's fall leaves them
  // usable.
  virtual bool IsPlayer() const { return false; }

  template <typename T>
  static void DescribeSkater(engine::TypeBuilder<T>& type);

 private:
  // Sets the trigger and waits out the duration; start it through PerformMove, which clears the
  // previous move and stores the handle.
  engine::Routine PerformMoveRoutine(int index, float duration);

  engine::tween::Tween pathTween;
  MovementMode skateMovementMode = MovementMode::None;
  bool canMove = false;
  bool fallen = false;
  float speed = 0.0f;
};

#include "engine/serial/TypeBuilder.h"

// Stays in the header so each subclass can instantiate it, and needs the full TypeBuilder, hence
// the include after the class.
template <typename T>
void SkaterBase::DescribeSkater(engine::TypeBuilder<T>& type) {
  // SkaterBase declares the field, so &T::anim is a pointer to a SkaterBase member; the cast makes
  // it a member pointer of T, the type being described.
  type.Field("anim", static_cast<engine::Ref<engine::Animator> T::*>(&T::anim));
  type.Field("fallDuration", static_cast<float T::*>(&T::fallDuration));
  type.Field("maxSpeed", static_cast<float T::*>(&T::maxSpeed));
  type.Field("accelRate", static_cast<float T::*>(&T::accelRate));
}

template <>
struct QuillLibrary::EnumMembers<SkaterBase::MovementMode> {
  using E = SkaterBase::MovementMode;
  // A new mode needs an entry here and a larger array size.
  static constexpr std::array<std::pair<const char*, E>, 3> kMembers{
      {{"None", E::None}, {"Translate", E::Translate}, {"Tween", E::Tween}}};
};

#pragma once

#include "engine/core/Component.h"
#include "game/core/GameEvents.h"
#include "game/core/ILifeCycle.h"

// One kind of playable level the game scene can host. Its manager initialises it and switches
// it off; from then on it moves itself through prepared, active and satisfied by the lifecycle
// records on the bus, deciding by its own flags, never by whom a record names.
class Activity : public engine::Component, public ILifeCycle {
 public:
  static constexpr std::string_view kDiscardWarning =
      "Activity Discard: Activity doesn't really need to be discarded.";

  ~Activity() override = 0;

  bool IsPrepared() const { return isPrepared; }
  bool IsActive() const { return isActive; }
  bool IsSatisfied() const { return isSatisfied; }

  // Once: subscribes, then clears the three flags.
  void Init() override;
  void Discard() override;

  // Switches the activity's object on and marks it prepared. Subclasses spawn their content
  // first and then call this.
  virtual void Prepare();

 protected:
  // Four subscriptions, each ending with the activity (and so with its object).
  virtual void SubscribeToGameEvents();
  virtual void OnActivityPrepared(const GameEvents::ActivityPrepareComplete& record);
  virtual void OnActivityStart(const GameEvents::ActivityStart& record);
  virtual void OnActivityComplete(const GameEvents::ActivityComplete& record);
  virtual void OnActivitySatisfied(const GameEvents::ActivitySatisfied& record);
  // Prepared with true also announces ActivityPrepareComplete with this activity.
  virtual void SetActivityPrepared(bool prep);

  void SetIsActive(bool active) { isActive = active; }
  void SetIsSatisfied(bool satisfied) { isSatisfied = satisfied; }

 private:
  bool isPrepared = false;
  bool isActive = false;
  bool isSatisfied = false;
  bool isInitialized = false;
};

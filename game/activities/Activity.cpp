/*
 * Moves an activity through its states by bus records. Prepare switches the object on, sets the
 * prepared flag and publishes ActivityPrepareComplete; ActivityStart then makes a prepared
 * activity active, ActivitySatisfied marks an active one, and ActivityComplete clears all three
 * flags. Init must run first, or no record arrives.
 */
#include "game/activities/Activity.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

// A pure virtual destructor still needs a body, because every derived destructor calls it.
Activity::~Activity() = default;

void Activity::Init() {
  // A second call would subscribe again and run each handler twice per record.
  if (isInitialized) return;
  SubscribeToGameEvents();
  isPrepared = false;
  isActive = false;
  isSatisfied = false;
  isInitialized = true;
}

void Activity::SubscribeToGameEvents() {
  GameEvents::Receive<GameEvents::ActivityPrepareComplete>()
      .Where(
          [this](const GameEvents::ActivityPrepareComplete&) { return gameObject()->ActiveSelf(); })
      .Subscribe(
          [this](const GameEvents::ActivityPrepareComplete& record) { OnActivityPrepared(record); })
      .AddTo(*this);
  // The filter reads the flag as each record arrives, so a start published before preparation is
  // ignored, not kept for later.
  GameEvents::Receive<GameEvents::ActivityStart>()
      .Where([this](const GameEvents::ActivityStart&) { return IsPrepared(); })
      .Subscribe([this](const GameEvents::ActivityStart& record) { OnActivityStart(record); })
      .AddTo(*this);
  GameEvents::Receive<GameEvents::ActivityComplete>()
      .Where([this](const GameEvents::ActivityComplete&) { return IsActive(); })
      .Subscribe([this](const GameEvents::ActivityComplete& record) { OnActivityComplete(record); })
      .AddTo(*this);
  GameEvents::Receive<GameEvents::ActivitySatisfied>()
      .Where([this](const GameEvents::ActivitySatisfied&) { return IsActive(); })
      .Subscribe(
          [this](const GameEvents::ActivitySatisfied& record) { OnActivitySatisfied(record); })
      .AddTo(*this);
}

void Activity::OnActivityPrepared(const GameEvents::ActivityPrepareComplete&) {}

void Activity::OnActivityStart(const GameEvents::ActivityStart&) {
  isActive = true;
  isSatisfied = false;
}

void Activity::OnActivitySatisfied(const GameEvents::ActivitySatisfied&) {
  isSatisfied = true;
}

void Activity::OnActivityComplete(const GameEvents::ActivityComplete&) {
  isPrepared = false;
  isActive = false;
  isSatisfied = false;
}

// The object goes on first because the ActivityPrepareComplete filter tests ActiveSelf.
void Activity::Prepare() {
  gameObject()->SetActive(true);
  SetActivityPrepared(true);
}

void Activity::SetActivityPrepared(bool prep) {
  // Set before publishing, so listeners already see the new state.
  isPrepared = prep;
  if (prep) GameEvents::Publish(GameEvents::ActivityPrepareComplete{this});
}

void Activity::Discard() {
  engine::Log::Warning(kDiscardWarning, this);
}

#include "game/ui/screens/OBTrigger.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serial/TypeBuilder.h"
#include "game/activities/StageTags.h"
#include "game/core/Core.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsManager.h"

using GameSystem::PrefsManager;

void OBTrigger::OnFirstFrame() {
  if (auto* body = GetComponent<engine::Rigidbody>()) body->isKinematic = true;
}

void OBTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag(StageTags::Player) || PrefsManager::IsOb(prefKey)) return;
  // Stored first, so a second contact before the component is gone finds the step done.
  PrefsManager::SetOb(prefKey, true);
  const GameEvents::OBTriggerReached record{index};
  if (obPartner) {
    // The delay outlives this component, which goes at the end of the frame.
    GameSystem::Core::TimerEvent(kPartnerDelay).Subscribe([record](uint64_t) {
      GameEvents::Publish(record);
    });
  } else {
    GameEvents::Publish(record);
  }
  engine::Destroy(this);
}

void OBTrigger::Describe(engine::TypeBuilder<OBTrigger>& type) {
  type.Field("index", &OBTrigger::index);
  type.Field("obPartner", &OBTrigger::obPartner);
  type.Field("prefKey", &OBTrigger::prefKey);
}

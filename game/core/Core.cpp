/*
 * Forwards to the timer source and the preferences store, keeping no state of its own.
 */
#include "game/core/Core.h"

#include "engine/rx/Sources.h"
#include "game/core/PrefsManager.h"

namespace GameSystem {

engine::rx::Observable<uint64_t> Core::TimerEvent(float seconds) {
  return engine::rx::Timer(seconds, engine::rx::TimeBase::Game);
}

void Core::CompleteOb() {
  PrefsManager::SetDoneOB();
}

}  // namespace GameSystem

#pragma once

#include "app/sandbox/SandboxTypes.h"
#include "engine/core/Log.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/setup/EngineTypes.h"
#include "game/core/GameTypes.h"

namespace bench {

// The game's scenes and content as `axel` reads them, registered once per program; the
// showcase's components too, since the reference scenes carry them. Warnings and errors only,
// so that the benchmark's table stays readable.
inline void UseGameContent() {
  static const bool registered = [] {
    engine::RegisterEngineTypes(engine::Registry::Default());
    RegisterGameTypes(engine::Registry::Default());
    axel::sandbox::RegisterSandboxTypes(engine::Registry::Default());
    return true;
  }();
  (void)registered;
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
}

}  // namespace bench

#include "engine/setup/StandardSystems.h"

#include "engine/core/Engine.h"

namespace engine {

void AddStandardSystems(Engine& engine, const StandardSystemsOptions& options) {
  // Each engine module adds its systems here, one line each.
  (void)engine;
  (void)options;
}

}  // namespace engine

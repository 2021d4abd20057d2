#include "engine/setup/StandardSystems.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/haptics/SdlHaptics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSetup.h"
#include "engine/rx/FrameSystem.h"
#include "engine/rx/TimerSystem.h"
#include "engine/serial/Registry.h"
#include "engine/serial/ResourcesSystem.h"
#include "engine/setup/EngineTypes.h"
#include "engine/setup/LiveStats.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"

namespace engine {

void AddStandardSystems(Engine& engine, const StandardSystemsOptions& options) {
  // Each engine module adds its systems here, one line each.
  RegisterEngineTypes(Registry::Default());
  // The default face's common glyphs are rendered on worker threads while the window opens and
  // the first scenes load, instead of on the first frame that shows text.
  if (!options.headless) {
    ui::Font::SetPrefetchOnOpen(true);
    ui::Font::Default().HasFace();
  }
  engine.AddSystem(std::make_unique<rx::TimerSystem>(), rx::TimerSystem::kOrder);
  engine.AddSystem(std::make_unique<rx::FrameSystem>(), rx::FrameSystem::kOrder);
  engine.AddSystem(std::make_unique<tween::TweenSystem>(), tween::TweenSystem::kOrder);
  engine.AddSystem(std::make_unique<PhysicsWorld>(), SystemOrder::kPhysics);
  engine.AddSystem(std::make_unique<AnimationSystem>(), SystemOrder::kAnimation);
  ResourcesSystem::Install(engine);
  WindowOptions window;
  if (options.windowWidth > 0 && options.windowHeight > 0) {
    window.width = options.windowWidth;
    window.height = options.windowHeight;
  }
  window.fitDisplay = options.fitWindow;
  AddPlatformAndRenderSystems(engine, options.headless, window);
  ui::EventSystem::Install(engine);
  if (auto* overlay = engine.GetSystem<ui::DebugOverlay>())
    overlay->SetLiveSummary([&engine] { return LiveStats::Of(engine).Summary(); });
  engine.AddSystem(std::make_unique<HapticsSystem>(options.headless), SystemOrder::kInput + 1);
}

}  // namespace engine

#include "app/Runner.h"

#include "app/Autoplay.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/FrameTimer.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/setup/StandardSystems.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/Store.h"
#include "game/activities/StagePreview.h"
#include "game/core/GameTypes.h"
#include "game/services/ServicesTypes.h"

namespace axel {
namespace {

constexpr float kRealTimeFrame = 1.0f / 60.0f;
constexpr int kScreenshotFrames = 60;
// How long a paused window sleeps between looks at its events.
constexpr int kPausedWaitMilliseconds = 100;

double SecondsNow() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// One frame of the windowed loop; false when the game is paused (minimised or in the
// background) and no frame ran. Game time stands still then without touching the time scale,
// which belongs to the game's screens.
bool RunWindowedFrame(engine::Engine& engine, engine::PlatformSystem& platform,
                      engine::FrameTimer& timer, std::optional<float> fixedFrameTime) {
  platform.Pump();
  const std::optional<float> dt = timer.Next(SecondsNow(), platform.Backend().GamePaused());
  if (!dt) {
    platform.Backend().WaitForEvents(kPausedWaitMilliseconds);
    return false;
  }
  const double start = SecondsNow();
  engine.Frame(fixedFrameTime.value_or(*dt));
  // With v-sync the swap paces the loop; without it, the target frame rate does.
  const int target = engine::Application::TargetFrameRate();
  if (engine::QualitySettings::VSyncCount() == 0 && target > 0) {
    const double wait = 1.0 / target - (SecondsNow() - start);
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
  return true;
}

}  // namespace

int Run(const RunOptions& options) {
  engine::LogLevel level = engine::LogLevel::Info;
  engine::Log::ParseLevel(options.logLevel, level);
  engine::Log::SetLevel(level);

  if (options.headless && !options.screenshot.empty()) {
    engine::Log::Error("--screenshot needs a window: leave out --headless");
    return 2;
  }

  std::optional<Autoplay> bot;
  if (options.autoplay) {
    const std::optional<AutoplaySkill> skill = ParseAutoplaySkill(options.autoplaySkill);
    if (!skill) {
      engine::Log::Error("--autoplay-skill is perfect, mixed or poor, not " +
                         options.autoplaySkill);
      return 2;
    }
    bot.emplace(*skill, options.seed.value_or(0), options.levels);
  }

  std::ofstream traceFile;
  std::ostream* trace = nullptr;
  if (!options.traceFile.empty()) {
    if (options.traceFile == "-") {
      trace = &std::cout;
    } else {
      traceFile.open(options.traceFile, std::ios::out | std::ios::trunc);
      if (!traceFile) {
        engine::Log::Error("cannot write the trace file " + options.traceFile);
        return 1;
      }
      trace = &traceFile;
    }
  }

  engine::EngineOptions engineOptions;
  engineOptions.fixedFrameTime = options.dt;
  engineOptions.seed = options.seed;
  engine::Engine engine(engineOptions);
  engine::AddStandardSystems(engine, {.headless = options.headless});
  auto* render = engine.GetSystem<engine::RenderSystem>();
  auto* platform = engine.GetSystem<engine::PlatformSystem>();
  const bool windowed = render != nullptr && render->Draws();
  if (!options.headless && !windowed) return 1;  // why was logged when the window failed
  engine.SetTraceStream(trace);
  engine::Resources::SetContentRoot(options.assetsDir.empty() ? std::string(AXEL_ASSETS_DIR)
                                                              : options.assetsDir);
  RegisterGameTypes(engine::Registry::Default());
  engine.SetSceneSource(std::make_unique<engine::JsonSceneSource>());
  std::string scene = options.scene;
  if (!options.stage.empty()) {
    std::string error;
    const std::optional<StagePreview::Request> request =
        StagePreview::Resolve(options.stage, error);
    if (!request) {
      engine::Log::Error(error);
      return 2;
    }
    StagePreview::SetRequest(request);
    if (scene == RunOptions{}.scene) scene = "StagePreview";
  }
  const std::optional<std::filesystem::path> dataDir =
      engine::PrepareDataDirectory(options.dataDir);
  if (dataDir) {
    engine.SetStore(engine::Store::Open(*dataDir));
  } else {
    engine::Log::Warning("progress is kept in memory for this session only");
  }
  InstallServices(engine, dataDir.value_or(std::filesystem::path()), /*askConsent=*/windowed);
  engine.LoadScene(scene);

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  engine::Application::ClearQuitRequest();
  std::optional<int> frames = options.frames;
  if (!options.screenshot.empty() && !frames) frames = kScreenshotFrames;
  engine::FrameTimer timer;
  for (int frame = 0; !frames || frame < *frames; ++frame) {
    if (engine::Application::IsQuitRequested()) break;
    if (bot) bot->BeforeFrame(engine);
    if (windowed && platform->Backend().CloseRequested()) break;
    if (windowed && !options.screenshot.empty() && frame == *frames - 1) render->CaptureNextFrame();
    if (windowed) {
      if (!RunWindowedFrame(engine, *platform, timer, options.dt)) --frame;
      continue;
    }
    if (options.dt) {
      engine.Frame();
      continue;
    }
    // Without a fixed frame time the headless loop keeps a real-time pace.
    const auto next = last + std::chrono::duration<float>(kRealTimeFrame);
    std::this_thread::sleep_until(next);
    const auto now = Clock::now();
    engine.Frame(std::chrono::duration<float>(now - last).count());
    last = now;
  }
  if (trace != nullptr) trace->flush();
  if (!options.screenshot.empty()) {
    if (!render->HasCapture() || !render->LastCapture().WritePng(options.screenshot)) {
      engine::Log::Error("no screenshot was written to " + options.screenshot);
      return 1;
    }
    engine::Log::Info("wrote the screenshot " + options.screenshot);
  }
  if (bot && !bot->Finished()) {
    engine::Log::Warning("autoplay: the frame budget ended the run after " +
                         std::to_string(bot->LevelsSatisfied()) + " satisfied level(s)");
  }
  return bot ? bot->ExitStatus() : 0;
}

}  // namespace axel

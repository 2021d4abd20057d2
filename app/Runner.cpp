#include "app/Runner.h"

#include "app/Autoplay.h"
#include "app/FrameStats.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "app/sandbox/SandboxTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/platform/FrameTimer.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/WebPage.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/setup/LiveStats.h"
#include "engine/setup/StandardSystems.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/Store.h"
#include "engine/ui/DebugOverlay.h"
#include "game/activities/StagePreview.h"
#include "game/core/GameTypes.h"
#include "game/core/PrefsManager.h"
#include "game/services/ServicesTypes.h"
#include "game/ui/LayoutCheck.h"

namespace axel {
namespace {

constexpr float kRealTimeFrame = 1.0f / 60.0f;
constexpr int kScreenshotFrames = 60;
// How long a paused window sleeps between looks at its events.
constexpr int kPausedWaitMilliseconds = 100;

// The signal that asked the run to stop (SIGTERM, SIGINT), 0 while none has. The loop looks at
// it between frames, so the run ends where a frame ends: the store is closed, the trace flushed.
volatile std::sig_atomic_t g_stopSignal = 0;

#ifndef __EMSCRIPTEN__
extern "C" void NoteStopSignal(int signal) {
  g_stopSignal = signal;
}
#endif

// Installed after the window's library, which would otherwise turn the signals into a close
// request of its own. Each handler runs once: a second signal ends the process at once, the
// way out of a run that no longer reaches the end of its frame.
void CatchStopSignals() {
#ifndef __EMSCRIPTEN__
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
#endif
}

double SecondsNow() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// One frame of the windowed loop; false when the game is paused (minimised or in the
// background) and no frame ran. Game time stands still then without touching the time scale,
// which belongs to the game's screens.
bool RunWindowedFrame(engine::Engine& engine, engine::PlatformSystem& platform,
                      engine::FrameTimer& timer, std::optional<float> fixedFrameTime,
                      double& workSeconds) {
  platform.Pump();
  const std::optional<float> dt = timer.Next(SecondsNow(), platform.Backend().GamePaused());
  if (!dt) {
    platform.Backend().WaitForEvents(kPausedWaitMilliseconds);
    return false;
  }
  const double start = SecondsNow();
  engine.Frame(fixedFrameTime.value_or(*dt));
  // What the frame itself cost, before any wait for the next one.
  workSeconds = SecondsNow() - start;
#ifndef __EMSCRIPTEN__  // in a page the browser's animation frame paces the loop
  // With v-sync the swap paces the loop; without it, the target frame rate does.
  const int target = engine::Application::TargetFrameRate();
  if (engine::QualitySettings::VSyncCount() == 0 && target > 0) {
    const double wait = 1.0 / target - (SecondsNow() - start);
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
#else
  (void)start;
#endif
  return true;
}

// The store in the data directory. A directory chosen by default that cannot be used leaves
// progress in memory for the session, said in one line; one named with --data-dir is the
// player's request, so not honouring it stops the run (false).
// `usedDir` is where the store lives (empty when progress stays in memory); the kits keep their
// files beside it.
bool OpenStore(engine::Engine& engine, const std::string& dataDir,
               std::optional<std::filesystem::path>& usedDir) {
  std::string problem;
  const std::optional<std::filesystem::path> dir = engine::PrepareDataDirectory(dataDir, &problem);
  if (!dir) {
    if (!dataDir.empty()) {
      engine::Log::Error("--data-dir: " + problem);
      return false;
    }
    engine::Log::Warning(problem + "; progress is kept in memory for this session only");
    return true;
  }
  // Only a run that goes on says the store lives in memory, in the store's own words.
  std::unique_ptr<engine::Store> store = engine::Store::Open(*dir, std::chrono::system_clock::now(),
                                                             dataDir.empty() ? nullptr : &problem);
  if (store->Opening() == engine::StoreOpening::MemoryOnly && !dataDir.empty()) {
    engine::Log::Error("--data-dir: " + problem);
    return false;
  }
  engine.SetStore(std::move(store));
  usedDir = dir;
  return true;
}

// Seconds since the kernel started this process (its start time in clock ticks since boot),
// loading of the program included; -1 where /proc cannot tell.
double SecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) return -1.0;
  std::istringstream fields(text.substr(nameEnd + 1));
  std::string skipped;
  // The fields after the name start at the third; the start time is the twenty-second.
  for (int field = 3; field < 22; ++field)
    fields >> skipped;
  unsigned long long startTicks = 0;
  if (!(fields >> startTicks)) return -1.0;
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1.0;
  const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
         static_cast<double>(startTicks) / ticksPerSecond;
}

// A phone's window shows it pixel for pixel where the display has room, and shrinks to fit,
// keeping the phone's aspect, where it has not.
engine::StandardSystemsOptions DeviceWindow(bool headless, const engine::DeviceProfile* device) {
  engine::StandardSystemsOptions systems{.headless = headless};
  if (device != nullptr) {
    systems.windowWidth = device->width;
    systems.windowHeight = device->height;
    systems.fitWindow = true;
  }
  return systems;
}

// From here on the engine reports the phone's screen, memory and platform, and the overlay
// outlines its safe area.
void StandInFor(engine::Engine& engine, const engine::DeviceProfile& device) {
  device.Start();
  engine::Log::Info("standing in for " + std::string(device.description) + " (" +
                    std::to_string(engine::Screen::Width()) + "x" +
                    std::to_string(engine::Screen::Height()) + ", " +
                    engine::FormatNumber(engine::Screen::Dpi()) + " dpi, " +
                    std::to_string(engine::Screen::RefreshRate()) + " Hz)");
  if (auto* overlay = engine.GetSystem<engine::ui::DebugOverlay>()) overlay->SetShowSafeArea(true);
}

// Writes what the engine keeps alive once per level, after the first frame of each newly loaded
// game scene: from one level to the next these must come back to the same numbers.
class StatsWriter {
 public:
  static constexpr const char* kLevelScene = "Game";

  bool Open(const std::string& path) {
    out_.open(path, std::ios::out | std::ios::trunc);
    return static_cast<bool>(out_);
  }
  void AfterFrame(const engine::Engine& engine) {
    // A switch takes effect at the end of a frame, the old scene gone and the new one built:
    // it is counted before its first frame spawns the level's stage, whose size varies.
    const engine::Scene* scene = engine.ActiveScene();
    if (!out_.is_open() || scene == nullptr || scene == last_) return;
    last_ = scene;
    if (scene->Name() != kLevelScene) return;
    nlohmann::ordered_json line = {{"level", GameSystem::PrefsManager::LevelsCompleted() + 1}};
    line.update(engine::LiveStats::Of(engine).ToJson());
    out_ << line.dump() << '\n';
    out_.flush();
  }

 private:
  std::ofstream out_;
  // Compared with the scene just before only: a new scene is built while the old one lives, so
  // the two never share an address.
  const engine::Scene* last_ = nullptr;
};

// Every screen's faults on stdout, one a line; status 1 when there is any. Progress stays in
// memory: the walk fills the store to offer every menu button. With a window and a screenshot
// name, each screen is also written beside it, named after the screen (shot-home.png).
int RunLayoutCheck(engine::Engine& engine, engine::RenderSystem* render,
                   const std::string& screenshot) {
  const auto picture = [&](const std::string& name) {
    if (render == nullptr || !render->Draws() || screenshot.empty()) return;
    std::filesystem::path path(screenshot);
    std::string stem = path.stem().string() + "-" + name;
    std::replace(stem.begin(), stem.end(), ' ', '-');
    path.replace_filename(stem + ".png");
    render->CaptureNextFrame();
    engine.Frame(kRealTimeFrame);
    if (!render->HasCapture() || !render->LastCapture().WritePng(path.string())) {
      engine::Log::Error("no screenshot was written to " + engine::Log::Quoted(path.string()));
    }
  };
  size_t screens = 0;
  size_t faults = 0;
  for (const LayoutCheck::Screen& screen : LayoutCheck::Walk(engine, picture)) {
    ++screens;
    for (const std::string& line : screen.lines)
      std::cout << line << '\n';
    faults += screen.lines.size();
  }
  std::cout.flush();
  engine::Log::Info("layout check: " + std::to_string(screens) + " screens at " +
                    std::to_string(engine::Screen::Width()) + "x" +
                    std::to_string(engine::Screen::Height()) + ", " + std::to_string(faults) +
                    " fault(s)");
  return faults == 0 ? 0 : 1;
}

std::string ContentFolder(const RunOptions& options) {
  return options.assetsDir.empty() ? std::string(AXEL_ASSETS_DIR) : options.assetsDir;
}

}  // namespace

std::vector<std::string> QualityPresetNames(const RunOptions& options) {
  engine::Resources::SetContentRoot(ContentFolder(options));
  engine::RegisterRenderTypes(engine::Registry::Default());
  engine::QualitySettings::LoadPresets();
  std::vector<std::string> names;
  for (const engine::QualityPreset& preset : engine::QualitySettings::Presets())
    names.push_back(preset.name);
  return names;
}

namespace {

// An exit status when the run ends before it starts; nothing to go on.
using EarlyExit = std::optional<int>;

// --device: the profile asked for in `device` (nullptr for none). `list` prints them all and
// ends the run; an unknown name is a bad argument.
EarlyExit ResolveDevice(const std::string& name, const engine::DeviceProfile*& device) {
  device = nullptr;
  if (name == "list") {
    size_t widest = 0;
    for (const engine::DeviceProfile& profile : engine::DeviceProfile::All())
      widest = std::max(widest, std::string_view(profile.name).size());
    for (const engine::DeviceProfile& profile : engine::DeviceProfile::All()) {
      const std::string_view shown = profile.name;
      std::cout << shown << std::string(widest - shown.size() + 2, ' ') << profile.description
                << "\n";
    }
    return 0;
  }
  if (name.empty()) return std::nullopt;
  device = engine::DeviceProfile::Find(name);
  if (device != nullptr) return std::nullopt;
  engine::Log::Error("--device: one of list, " + engine::DeviceProfile::Names() + ", got " +
                     engine::Log::Quoted(name));
  return 2;
}

// A screenshot needs a window, and a window needs a display: said before SDL starts, so that
// this is the only line.
EarlyExit CheckWindowRequest(const RunOptions& options) {
  if (options.headless && !options.screenshot.empty()) {
    engine::Log::Error("--screenshot needs a window: leave out --headless");
    return 2;
  }
  if (options.headless) return std::nullopt;
  if (const std::string why = engine::SdlPlatform::NoDisplayReason(); !why.empty()) {
    engine::Log::Error(why + ": run it under xvfb-run (xvfb-run -a axel ...), or pass --headless");
    return 1;
  }
  return std::nullopt;
}

EarlyExit MakeBot(const RunOptions& options, std::optional<Autoplay>& bot) {
  if (!options.autoplay) return std::nullopt;
  const std::optional<AutoplaySkill> skill = ParseAutoplaySkill(options.autoplaySkill);
  if (!skill) {
    engine::Log::Error("--autoplay-skill is perfect, mixed or poor, not " + options.autoplaySkill);
    return 2;
  }
  bot.emplace(*skill, options.seed.value_or(0), options.levels);
  bot->SetQuickTaps(options.autoplayQuickTaps);
  return std::nullopt;
}

// Where --trace goes: standard output for "-", else a file of its own; nowhere without it.
class TraceOutput {
 public:
  bool Open(const std::string& name) {
    if (name.empty()) return true;
    if (name == "-") {
      stream_ = &std::cout;
#ifdef __EMSCRIPTEN__
      // The page's console shows a line once it reaches it: each record is flushed at once.
      std::cout.setf(std::ios::unitbuf);
#endif
      return true;
    }
    file_.open(name, std::ios::out | std::ios::trunc);
    if (!file_) return false;
    stream_ = &file_;
    return true;
  }
  std::ostream* Stream() const {
    return stream_;
  }

 private:
  std::ofstream file_;
  std::ostream* stream_ = nullptr;
};

// --stage (and --show-zones with it): the stage the preview scene shows, which then becomes the
// first scene unless --scene names another.
EarlyExit ApplyStageRequest(const RunOptions& options, std::string& scene) {
  if (options.showZones && options.stage.empty()) {
    engine::Log::Error(
        "--show-zones: draws the start zones of the stage --stage names; no --stage given");
    return 2;
  }
  if (options.stage.empty()) return std::nullopt;
  std::string error;
  std::optional<StagePreview::Request> request = StagePreview::Resolve(options.stage, error);
  if (!request) {
    engine::Log::Error(error);
    return 2;
  }
  request->showZones = options.showZones;
  StagePreview::SetRequest(request);
  if (scene == RunOptions{}.scene) scene = "StagePreview";
  return std::nullopt;
}

// The flag is for this run only; what the store holds is the device's choice.
EarlyExit ApplyQuality(const RunOptions& options, engine::Engine& engine) {
  if (options.quality.empty()) {
    engine::QualitySettings::Load(engine.GetStore());
    return std::nullopt;
  }
  if (!engine::QualitySettings::SetQualityByName(options.quality)) return 2;
  engine::QualitySettings::HoldLevel(true);
  return std::nullopt;
}

// The frame loop of a run that has started, one turn at a time, and what its end says.
class FrameLoop {
 public:
  FrameLoop(const RunOptions& options, engine::Engine& engine, std::optional<Autoplay>& bot,
            StatsWriter& stats, std::ostream* trace)
      : options_(options),
        engine_(engine),
        bot_(bot),
        stats_(stats),
        trace_(trace),
        render_(engine.GetSystem<engine::RenderSystem>()),
        platform_(engine.GetSystem<engine::PlatformSystem>()),
        windowed_(render_ != nullptr && render_->Draws()),
        frames_(options.frames) {
    if (!options.screenshot.empty() && !frames_) frames_ = kScreenshotFrames;
    if (options.frameStats) frameStats_.emplace();
  }

  // False once the run is over.
  bool Step() {
    if (g_stopSignal != 0) return false;
    if (frames_ && frame_ >= *frames_) return false;
    if (ranInWantedScene_) {
      // Said from inside, so that what a start-up timing measures is the frame, not the exit.
      engine::Log::Info("the first frame in " + engine::Log::Quoted(options_.untilScene) +
                        " ended " + engine::FormatNumber(SecondsSinceProcessStart()) +
                        " s after the process started");
      return false;
    }
    if (engine::Application::IsQuitRequested()) return false;
    // A scene switch takes effect at the end of a frame: the scene active now is the one the
    // next frame runs in.
    const bool wanted =
        !options_.untilScene.empty() && engine_.ActiveScene()->Name() == options_.untilScene;
    if (bot_) bot_->BeforeFrame(engine_);
    if (windowed_) return WindowedStep(wanted);
    ++frame_;
    ranInWantedScene_ = wanted;
    if (options_.dt) {
      const double start = SecondsNow();
      engine_.Frame();
      FrameRan(SecondsNow() - start);
      return true;
    }
    // Without a fixed frame time the headless loop keeps a real-time pace.
    const auto next = last_ + std::chrono::duration<float>(kRealTimeFrame);
    std::this_thread::sleep_until(next);
    const auto now = Clock::now();
    const double start = SecondsNow();
    engine_.Frame(std::chrono::duration<float>(now - last_).count());
    FrameRan(SecondsNow() - start);
    last_ = now;
    return true;
  }

  // The run's exit status, after the lines its end owes: frame stats, the signal that ended it,
  // the screenshot, a bot stopped short.
  int Finish() {
    if (trace_ != nullptr) trace_->flush();
    if (frameStats_) std::cout << frameStats_->Line() << std::endl;
    if (const int signal = g_stopSignal; signal != 0) {
      engine::Log::Info(std::string(signal == SIGINT ? "SIGINT" : "SIGTERM") +
                        " ended the run after frame " + std::to_string(frame_));
      // The status a shell gives a process ended by that signal, so that a script sees why.
      return 128 + signal;
    }
    if (!options_.screenshot.empty()) {
      if (!render_->HasCapture() || !render_->LastCapture().WritePng(options_.screenshot)) {
        engine::Log::Error("no screenshot was written to " +
                           engine::Log::Quoted(options_.screenshot));
        return 1;
      }
      engine::Log::Info("wrote the screenshot " + engine::Log::Quoted(options_.screenshot));
    }
    if (bot_ && !bot_->Finished()) {
      engine::Log::Warning("autoplay: the frame budget ended the run after " +
                           std::to_string(bot_->LevelsSatisfied()) + " satisfied level(s)");
    }
    return bot_ ? bot_->ExitStatus() : 0;
  }

 private:
  using Clock = std::chrono::steady_clock;

  bool WindowedStep(bool wanted) {
    if (platform_->Backend().CloseRequested()) return false;
    if (!options_.screenshot.empty() && frame_ == *frames_ - 1) render_->CaptureNextFrame();
    // A paused window runs no frame, and that turn does not count as one.
    double workSeconds = 0.0;
    if (RunWindowedFrame(engine_, *platform_, timer_, options_.dt, workSeconds)) {
      ranInWantedScene_ = wanted;
      FrameRan(workSeconds);
      ++frame_;
    }
    return true;
  }

  // Counts a frame that ran, with its own wall time and the processor time since the last one.
  void FrameRan(double workSeconds) {
    stats_.AfterFrame(engine_);
    if (!frameStats_) return;
    const double cpuNow = ProcessCpuMs();
    frameStats_->AfterFrame(engine_, workSeconds * 1e3, cpuNow - cpuBefore_);
    cpuBefore_ = cpuNow;
  }

  const RunOptions& options_;
  engine::Engine& engine_;
  std::optional<Autoplay>& bot_;
  StatsWriter& stats_;
  std::ostream* trace_;
  engine::RenderSystem* render_;
  engine::PlatformSystem* platform_;
  bool windowed_;
  std::optional<int> frames_;
  engine::FrameTimer timer_;
  std::optional<FrameStats> frameStats_;
  Clock::time_point last_ = Clock::now();
  double cpuBefore_ = ProcessCpuMs();
  bool ranInWantedScene_ = false;
  int frame_ = 0;
};

}  // namespace

int Run(const RunOptions& options) {
  engine::LogLevel level = engine::LogLevel::Info;
  engine::Log::ParseLevel(options.logLevel, level);
  engine::Log::SetLevel(level);

  const engine::DeviceProfile* device = nullptr;
  if (const EarlyExit exit = ResolveDevice(options.device, device)) return *exit;
  if (const EarlyExit exit = CheckWindowRequest(options)) return *exit;
  std::optional<Autoplay> bot;
  if (const EarlyExit exit = MakeBot(options, bot)) return *exit;
  TraceOutput trace;
  if (!trace.Open(options.traceFile)) {
    engine::Log::Error("cannot write the trace file " + engine::Log::Quoted(options.traceFile));
    return 1;
  }
  StatsWriter stats;
  if (!options.statsFile.empty() && !stats.Open(options.statsFile)) {
    engine::Log::Error("cannot write the stats file " + engine::Log::Quoted(options.statsFile));
    return 1;
  }

  engine::EngineOptions engineOptions;
  engineOptions.fixedFrameTime = options.dt;
  engineOptions.seed = options.seed;
  engine::Engine engine(engineOptions);
  engine::AddStandardSystems(engine, DeviceWindow(options.headless, device));
  if (!engine::AddAudio(engine, options.headless, options.audioOut)) return 1;  // said why
  if (device != nullptr) StandInFor(engine, *device);
  if (options.overlay) {
    if (auto* overlay = engine.GetSystem<engine::ui::DebugOverlay>()) overlay->SetVisible(true);
  }
  auto* render = engine.GetSystem<engine::RenderSystem>();
  const bool windowed = render != nullptr && render->Draws();
  if (!options.headless && !windowed) return 1;  // why was logged when the window failed
  engine.SetTraceStream(trace.Stream());
  engine::Resources::SetContentRoot(ContentFolder(options));
  RegisterGameTypes(engine::Registry::Default());
  sandbox::RegisterSandboxTypes(engine::Registry::Default());
  engine::QualitySettings::LoadPresets();
  engine.SetSceneSource(std::make_unique<engine::JsonSceneSource>());
  std::string scene = options.scene;
  if (const EarlyExit exit = ApplyStageRequest(options, scene)) return *exit;
  std::optional<std::filesystem::path> dataDir;
  if (!options.layoutCheck && !OpenStore(engine, options.dataDir, dataDir)) return 2;
  if (const EarlyExit exit = ApplyQuality(options, engine)) return *exit;
  InstallServices(engine, dataDir.value_or(std::filesystem::path()), /*askConsent=*/windowed);
  if (options.layoutCheck) return RunLayoutCheck(engine, render, options.screenshot);
  // The first scene is built before any frame runs: a name that cannot load is a bad argument.
  std::unique_ptr<engine::Scene> first = engine.GetSceneSource()->BuildScene(scene);
  if (!first) return 2;  // the loader said why
  engine.SetActiveScene(std::move(first));

  engine::Application::ClearQuitRequest();
  g_stopSignal = 0;
  CatchStopSignals();
  FrameLoop loop(options, engine, bot, stats, trace.Stream());
#ifdef __EMSCRIPTEN__
  // The page keeps showing the last frame; what a run's end means is said on the console.
  engine::WebPage::RunMainLoop(
      [&] { return loop.Step(); },
      [&] {
        const int status = loop.Finish();
        engine::Log::Info("the run ended with status " + std::to_string(status));
      });
#else
  while (loop.Step()) {
  }
  return loop.Finish();
#endif
}

}  // namespace axel

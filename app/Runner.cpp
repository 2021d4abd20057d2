#include "app/Runner.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/setup/StandardSystems.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/Store.h"

namespace axel {
namespace {

constexpr float kRealTimeFrame = 1.0f / 60.0f;

}  // namespace

int Run(const RunOptions& options) {
  engine::LogLevel level = engine::LogLevel::Info;
  engine::Log::ParseLevel(options.logLevel, level);
  engine::Log::SetLevel(level);

  if (!options.headless) {
    engine::Log::Info("no window back end in this build yet: running headless");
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
  engine::AddStandardSystems(engine, {.headless = true});
  engine.SetTraceStream(trace);
  if (auto dataDir = engine::PrepareDataDirectory(options.dataDir)) {
    engine.SetStore(engine::Store::Open(*dataDir));
  } else {
    engine::Log::Warning("progress is kept in memory for this session only");
  }
  engine.LoadScene(options.scene);

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  engine::Application::ClearQuitRequest();
  for (int frame = 0; !options.frames || frame < *options.frames; ++frame) {
    if (engine::Application::IsQuitRequested()) break;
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
  return 0;
}

}  // namespace axel

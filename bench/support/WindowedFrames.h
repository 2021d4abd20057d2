#pragma once

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/setup/StandardSystems.h"

namespace bench {

// Frames are measured at the game's reference size, whatever the window first opened at.
constexpr int kFrameWidth = 1080;
constexpr int kFrameHeight = 1920;

// Gives `engine` a window at the reference size drawn with the quality preset `preset` and no
// wait for vertical blanks. Without a window the benchmark is skipped and nothing is returned.
inline engine::RenderSystem* OpenWindow(engine::Engine& engine, benchmark::State& state,
                                        int preset) {
  engine::QualitySettings::Reset();
  engine::QualitySettings::SetQualityLevel(preset);
  engine::QualitySettings::SetVSyncCount(0);
  engine::AddStandardSystems(engine, {.headless = false});
  auto* render = engine.GetSystem<engine::RenderSystem>();
  if (render == nullptr || !render->Draws()) {
    state.SkipWithError("no window: run under a display or xvfb-run");
    return nullptr;
  }
  engine::Screen::SetResolution(kFrameWidth, kFrameHeight, false);
  return render;
}

// The frame rate over the timed loop and what the last frame drew.
inline void CountFrames(benchmark::State& state, const engine::RenderStats& stats) {
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["triangles"] = stats.triangles;
}

}  // namespace bench

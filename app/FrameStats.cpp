/*
 * Gathers the wall time, processor time and draw calls of a level's frames and sums them up in one
 * line. AfterFrame adds nothing until it has seen the level's scene active after two frames, then
 * counts every later frame, whatever scene is active. ProcessCpuMs returns a running total, while
 * AfterFrame adds up what it is given, so it must be passed the difference of two readings.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace axel {
namespace {

// The value below which the given share of the samples lies (nearest rank).
template <typename T>
T Percentile(std::vector<T> samples, double share) {
  if (samples.empty()) return T{};
  // Adding 0.5 rounds to the nearest index: four samples at share 0.5 give 2.0, the third
  // smallest; ten at 0.9 give 8.6, cut to index 8.
  const size_t rank = static_cast<size_t>(share * static_cast<double>(samples.size() - 1) + 0.5);
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(rank),
                   samples.end());
  return samples[rank];
}

}  // namespace

double ProcessCpuMs() {
  timespec now{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0) return 0.0;
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void FrameStats::AfterFrame(const engine::Engine& engine, double wallMs, double cpuMs) {
  const engine::Scene* scene = engine.ActiveScene();
  if (!counting_) {
    // The frame that loads the level ends with the level's scene active; the one after it is
    // the first frame the level itself runs.
    if (scene != nullptr && scene->Name() == kLevelScene) {
      // Tested before the flag is set, so the first sighting only arms the count.
      if (sawLevel_) counting_ = true;
      sawLevel_ = true;
    }
    if (!counting_) return;
  }
  wallMs_.push_back(wallMs);
  cpuMs_ += cpuMs;
  const auto* render = engine.GetSystem<engine::RenderSystem>();
  if (render != nullptr) {
    const engine::RenderStats& stats = render->Stats();
    drawCalls_.push_back(stats.drawCalls);
    if (stats.sceneWidth > 0) {
      sceneWidth_ = stats.sceneWidth;
      sceneHeight_ = stats.sceneHeight;
    }
  } else {
    // A zero keeps one draw count for each wall time.
    drawCalls_.push_back(0);
  }
}

std::string FrameStats::Line() const {
  const double frames = static_cast<double>(wallMs_.size());
  char line[256];
  std::snprintf(line, sizeof line,
                "frame-stats: frames %zu median_ms %.3f p90_ms %.3f cpu_ms_per_frame %.3f "
                "draw_calls %d scene %dx%d",
                wallMs_.size(), Percentile(wallMs_, 0.5), Percentile(wallMs_, 0.9),
                frames > 0 ? cpuMs_ / frames : 0.0, Percentile(drawCalls_, 0.5), sceneWidth_,
                sceneHeight_);
  return line;
}

}  // namespace axel

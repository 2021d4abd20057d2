#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace axel {

// What `--frame-stats` prints at exit: how long the frames of a level take, by the wall clock and
// by the processor, and what they draw. Counting starts with the frame after the first level's
// scene was loaded, so that neither start-up nor the load itself skews the figures.
class FrameStats {
 public:
  static constexpr const char* kLevelScene = "Game";

  // Called after each frame that ran, with its wall time and the process's processor time.
  void AfterFrame(const engine::Engine& engine, double wallMs, double cpuMs);
  int Frames() const { return static_cast<int>(wallMs_.size()); }
  // `frame-stats: frames N median_ms X p90_ms Y cpu_ms_per_frame Z draw_calls D scene WxH`
  std::string Line() const;

 private:
  bool counting_ = false;
  bool sawLevel_ = false;
  std::vector<double> wallMs_;
  double cpuMs_ = 0.0;
  std::vector<int> drawCalls_;
  int sceneWidth_ = 0;
  int sceneHeight_ = 0;
};

// The processor time this process has used so far, all threads together, in milliseconds.
double ProcessCpuMs();

}  // namespace axel

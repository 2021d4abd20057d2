#pragma once

#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {
class RenderSystem;
struct RenderStats;
}  // namespace engine

namespace engine::ui {

// The developer's overlay, drawn with Dear ImGui over everything: F1 shows a panel with the
// frame rate, frame time, draw calls, render scale, time scale, the active scene and the last
// records published on the bus. Code may also put immediate-mode labels on it for one frame
// (a statistics readout), shown while the overlay is. Compiled into every build, hidden until asked
// for; without a window it keeps its numbers and draws nothing.
class DebugOverlay final : public EngineSystem {
 public:
  static constexpr int kOrder = SystemOrder::kInput + 20;
  static constexpr size_t kRecentRecords = 12;

  DebugOverlay();
  ~DebugOverlay() override;

  static DebugOverlay* Current();

  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  // An immediate-mode label, in the game's screen pixels from the top left (the overlay scales
  // them to the window when a phone is emulated).
  struct OverlayLabel {
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};  // clips the text; zero: no clip
    std::string text;
    float fontSize = 0.0f;  // zero: the overlay's own size
    glm::vec4 color{1.0f};
    bool shadow = true;  // a dark copy underneath, for light text over the game
  };
  // For this frame only: call it every frame it should show.
  static void Label(glm::vec2 position, std::string text);
  static void Label(OverlayLabel label);
  const std::vector<OverlayLabel>& Labels() const { return labels_; }

  // Outlines the screen's safe area (where notches and rounded corners leave room).
  bool ShowSafeArea() const { return showSafeArea_; }
  void SetShowSafeArea(bool show) { showSafeArea_ = show; }

  // What the panel shows, line by line.
  std::vector<std::string> PanelLines() const;
  // The panel's lines of what is alive, one per kind; setup, which knows every folder's counts,
  // hands them in.
  void SetLiveSummary(std::function<std::string()> summary) { liveSummary_ = std::move(summary); }
  const std::deque<std::string>& RecentRecords() const { return records_; }

  void OnFrameStart() override;
  void OnFrameEnd() override;
  // Draws through the renderer's overlay passes from now on.
  void AttachTo(RenderSystem& render);

 private:
  void Draw(int width, int height, RenderStats& stats);

  bool visible_ = false;
  bool showSafeArea_ = false;
  bool listening_ = false;
  float smoothedFrame_ = 1.0f / 60.0f;
  int lastDrawCalls_ = 0;
  std::vector<OverlayLabel> labels_;
  std::deque<std::string> records_;
  std::function<std::string()> liveSummary_;
  void* context_ = nullptr;  // the ImGui context, once there is a window
};

}  // namespace engine::ui

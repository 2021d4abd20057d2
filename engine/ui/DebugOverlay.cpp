/*
 * Gathers frame figures and bus records, then draws them with the labels and the safe-area outline
 * in a render pass hooked by AttachTo. OnFrameStart takes the samples, Draw reads them, and
 * OnFrameEnd drops the labels, so a label has to be added before the frame's Draw. The ImGui
 * context is made by the first Draw that has something to show and a window to show it in. With
 * AXEL_NO_DEBUG_OVERLAY defined, gathering goes on but Draw does nothing.
 */
#include "engine/ui/DebugOverlay.h"

#ifndef AXEL_NO_DEBUG_OVERLAY
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#endif

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"

namespace engine::ui {
namespace {

// The format must take exactly one double, which is why whole counts are printed with %.0f. Text
// past 63 characters is cut off.
std::string Format(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), format, value);
  return buffer;
}

}  // namespace

DebugOverlay::DebugOverlay() = default;

DebugOverlay::~DebugOverlay() {
  // The listener captures this, so it is cleared before the overlay goes, and only if this overlay
  // set it.
  if (Engine* engine = Engine::Current(); engine != nullptr && listening_) {
    engine->SetPublishListener(nullptr);
  }
#ifndef AXEL_NO_DEBUG_OVERLAY
  if (context_ != nullptr) {
    // The backends act on the current context and keep their state in it, so it is made current
    // first and destroyed last.
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(context_));
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(static_cast<ImGuiContext*>(context_));
  }
#endif
}

DebugOverlay* DebugOverlay::Current() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->GetSystem<DebugOverlay>() : nullptr;
}

void DebugOverlay::Label(glm::vec2 position, std::string text) {
  Label(OverlayLabel{.position = position, .text = std::move(text)});
}

void DebugOverlay::Label(OverlayLabel label) {
  // With no overlay on the current engine, the label is dropped.
  if (DebugOverlay* overlay = Current()) overlay->labels_.push_back(std::move(label));
}

void DebugOverlay::OnFrameStart() {
  // Tried each frame until there is a current engine, then done once.
  if (!listening_) {
    if (Engine* engine = Engine::Current()) {
      listening_ = true;
      engine->SetPublishListener([this](std::string_view type) {
        // Newest first: the record is copied into a string, and a thirteenth pushes the oldest off
        // the back.
        records_.emplace_front(type);
        if (records_.size() > kRecentRecords) records_.pop_back();
      });
    }
  }
  if (Input::GetKeyDown(KeyCode::F1)) visible_ = !visible_;
  const float frame = Time::UnscaledDeltaTime();
  // Moves a tenth of the way to the new frame time, so one 50 ms frame lifts 16.7 ms to 20 ms.
  // Frames of zero length are left out.
  if (frame > 0.0f) smoothedFrame_ += (frame - smoothedFrame_) * 0.1f;
  if (Engine* engine = Engine::Current()) {
    if (auto* render = engine->GetSystem<RenderSystem>())
      lastDrawCalls_ = render->Stats().drawCalls;
  }
}

void DebugOverlay::OnFrameEnd() {
  labels_.clear();
}

std::vector<std::string> DebugOverlay::PanelLines() const {
  std::vector<std::string> lines;
  // The floor keeps the division finite and caps the rate shown at 10000.
  lines.push_back(Format("%.0f frames per second", 1.0 / std::max(1e-4f, smoothedFrame_)));
  lines.push_back(Format("%.2f ms per frame", smoothedFrame_ * 1000.0));
  lines.push_back(Format("%.0f draw calls", lastDrawCalls_));
  lines.push_back(Format("render scale %.2f", QualitySettings::EffectiveRenderScale()));
  lines.push_back(Format("time scale %.2f", Time::TimeScale()));
  const Engine* engine = Engine::Current();
  const Scene* scene = engine != nullptr ? engine->ActiveScene() : nullptr;
  lines.push_back("scene " + (scene != nullptr ? scene->Name() : std::string("(none)")));
  const PixelRect area = Screen::SafeArea();
  lines.push_back("screen " + std::to_string(Screen::Width()) + "x" +
                  std::to_string(Screen::Height()) + Format(", %.0f dpi, ", Screen::Dpi()) +
                  std::to_string(Screen::RefreshRate()) + " Hz, safe area " +
                  std::to_string(area.x) + "," + std::to_string(area.y) + " " +
                  std::to_string(area.width) + "x" + std::to_string(area.height));
  // What is alive: numbers that grow from one load of a scene to the next show a leak.
  if (liveSummary_) {
    // Called anew for each panel built, and split so that every kind gets its own line.
    std::istringstream summary(liveSummary_());
    for (std::string line; std::getline(summary, line);)
      lines.push_back(line);
  }
  return lines;
}

void DebugOverlay::AttachTo(RenderSystem& render) {
  // The pass holds a bare this, so the overlay must live as long as the renderer may run it.
  render.AddOverlayPass(
      [this](int width, int height, RenderStats& stats) { Draw(width, height, stats); });
}

#ifdef AXEL_NO_DEBUG_OVERLAY
// Built without its drawing library: the panel's lines and the labels are kept, never drawn.
void DebugOverlay::Draw(int /*width*/, int /*height*/, RenderStats& /*stats*/) {}
#else
void DebugOverlay::Draw(int width, int height, RenderStats& stats) {
  if (!visible_ && !showSafeArea_) return;
  if (context_ == nullptr) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    // No context is made without a window, so the next Draw tries again.
    if (window == nullptr) return;
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    // Stops ImGui from saving its layout to a file, so the panel's position is not kept between
    // runs.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, SDL_GL_GetCurrentContext());
    ImGui_ImplOpenGL3_Init("#version 330 core");
  }
  ImGui::SetCurrentContext(static_cast<ImGuiContext*>(context_));
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // These sizes replace what the SDL backend has just set, so they must come after its NewFrame
  // and before ImGui's.
  ImGuiIO& io = ImGui::GetIO();
  // The drawable may have more pixels than the window has points.
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
  // Text stays at its normal size up to 960 pixels of height and grows from there: 1920 doubles
  // it.
  io.FontGlobalScale = std::max(1.0f, static_cast<float>(height) / 960.0f);
  ImGui::NewFrame();
  if (visible_) {
    // Bottom left, so that labels the game puts at the top left stay readable.
    ImGui::SetNextWindowPos(ImVec2(12.0f, static_cast<float>(height) - 12.0f),
                            ImGuiCond_FirstUseEver, ImVec2(0.0f, 1.0f));
    // The window's close button clears visible_, the same flag F1 toggles, which also hides the
    // labels below.
    ImGui::Begin("Axel debug", &visible_, ImGuiWindowFlags_AlwaysAutoResize);
    for (const std::string& line : PanelLines())
      ImGui::TextUnformatted(line.c_str());
    ImGui::Separator();
    ImGui::TextUnformatted("latest bus records");
    for (const std::string& record : records_)
      ImGui::BulletText("%s", record.c_str());
    // End has to match Begin even when the panel is collapsed or has just been closed.
    ImGui::End();
  }
  ImDrawList* foreground = ImGui::GetForegroundDrawList();
  // The game speaks in its screen's pixels, which are the window's unless a phone is emulated.
  const float toX = static_cast<float>(width) / static_cast<float>(std::max(1, Screen::Width()));
  // An emulated 1080x1920 phone in a 540x960 window gives 0.5 on both axes.
  const float toY = static_cast<float>(height) / static_cast<float>(std::max(1, Screen::Height()));
  if (showSafeArea_) {
    const PixelRect area = Screen::SafeArea();
    // The safe area counts y from the bottom and ImGui from the top. On a 1920-high screen, an
    // area at y 60 with height 1780 runs from 80 down to 1860.
    const float top = static_cast<float>(Screen::Height() - area.y - area.height);
    foreground->AddRect(ImVec2(static_cast<float>(area.x) * toX, top * toY),
                        ImVec2(static_cast<float>(area.x + area.width) * toX,
                               static_cast<float>(Screen::Height() - area.y) * toY),
                        IM_COL32(255, 60, 200, 255), 0.0f, 0, std::max(2.0f, 3.0f * toY));
  }
  // Labels belong to the overlay: they show while it does.
  const std::vector<OverlayLabel> none;
  for (const OverlayLabel& label : visible_ ? labels_ : none) {
    const ImVec2 at(label.position.x * toX, label.position.y * toY);
    const float size = label.fontSize > 0.0f ? label.fontSize * toY : ImGui::GetFontSize();
    // Clipping needs both sides above zero; otherwise the whole drawable is the limit.
    const ImVec4 clip =
        label.size.x > 0.0f && label.size.y > 0.0f
            ? ImVec4(at.x, at.y, at.x + label.size.x * toX, at.y + label.size.y * toY)
            : ImVec4(0, 0, static_cast<float>(width), static_cast<float>(height));
    const char* text = label.text.c_str();
    // Added before the text itself, because the draw list paints in the order of its calls.
    if (label.shadow) {
      foreground->AddText(ImGui::GetFont(), size, ImVec2(at.x + 1, at.y + 1),
                          IM_COL32(0, 0, 0, 200), text, nullptr, 0.0f, &clip);
    }
    const ImU32 color = ImGui::ColorConvertFloat4ToU32(
        ImVec4(label.color.r, label.color.g, label.color.b, label.color.a));
    foreground->AddText(ImGui::GetFont(), size, at, color, text, nullptr, 0.0f, &clip);
  }
  ImGui::Render();
  ImDrawData* data = ImGui::GetDrawData();
  ImGui_ImplOpenGL3_RenderDrawData(data);
  // Adds the overlay's own draw commands to the frame's count.
  for (int i = 0; i < data->CmdListsCount; ++i)
    stats.drawCalls += data->CmdLists[i]->CmdBuffer.Size;
}
#endif

}  // namespace engine::ui

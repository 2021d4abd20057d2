#pragma once

// Shared by the kits' test programs: a headless engine with the service kits installed, the
// real interface content (the overlays draw with it) and a way to read back the analytics.

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/setup/EngineTypes.h"
#include "engine/setup/StandardSystems.h"
#include "engine/ui/RectTransform.h"
#include "kits/core/AnalyticsRecorder.h"
#include "kits/core/KitHost.h"

namespace kittest {

inline constexpr float kFrame = 1.0f / 60.0f;

// Where an overlay's box lands on its canvas, in canvas units from the lower left.
inline engine::ui::Rect CanvasBox(const engine::GameObject& object) {
  const auto* box = object.GetComponent<engine::ui::RectTransform>();
  const engine::ui::Rect local = box->rect();
  const glm::mat3 toRoot = box->RootMatrix();
  return engine::ui::Rect::MinMax(glm::vec2(toRoot * glm::vec3(local.Min(), 1.0f)),
                                  glm::vec2(toRoot * glm::vec3(local.Max(), 1.0f)));
}

class KitWorld {
 public:
  explicit KitWorld(kits::KitSettings settings = {}) : engine(engine::EngineOptions{kFrame, 3}) {
    engine::RegisterEngineTypes(engine::Registry::Default());
    engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
    engine::AddStandardSystems(engine, {.headless = true});
    host = &kits::KitHost::Install(engine, std::move(settings));
  }
  ~KitWorld() { engine::Resources::UnloadAll(); }
  KitWorld(const KitWorld&) = delete;
  KitWorld& operator=(const KitWorld&) = delete;

  void Frames(int count) { engine.RunFrames(count); }
  void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }

  // The names of the events a kit recorded, oldest first (after flushing this frame's batch).
  std::vector<std::string> Recorded(const std::string& kit) {
    host->Recorder().Flush();
    std::vector<std::string> names;
    for (const auto& record : host->Recorder().Log().ReadAll()) {
      if (record.source == kit) names.push_back(record.name);
    }
    return names;
  }
  // The same with what each carried: "name {parameters as JSON}".
  std::vector<std::string> Sent(const std::string& kit) {
    host->Recorder().Flush();
    std::vector<std::string> sent;
    for (const auto& record : host->Recorder().Log().ReadAll()) {
      if (record.source == kit) sent.push_back(record.name + " " + record.data);
    }
    return sent;
  }

  engine::Engine engine;
  kits::KitHost* host = nullptr;
};

}  // namespace kittest

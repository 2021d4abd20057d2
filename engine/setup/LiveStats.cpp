/*
 * Gathers LiveCount's static counters, the figures of whichever systems the engine has and the
 * process's memory into one plain value, then turns that value into JSON, a comparison or overlay
 * text. Of does all the asking; the other methods work on the numbers it stored and never go back
 * to the engine. SameCounts is built on ToJson, so the JSON keys decide what gets compared.
 */
#include "engine/setup/LiveStats.h"

#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/LiveCount.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/ProcessMemory.h"
#include "engine/render/RenderSystem.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

LiveStats LiveStats::Of(const Engine& engine) {
  LiveStats stats;
  const int64_t allObjects = LiveCount::Of(LiveCount::kGameObjects);
  const int64_t allComponents = LiveCount::Of(LiveCount::kComponents);
  stats.templateObjects = LiveCount::Of(LiveCount::kTemplateObjects);
  // Template objects are counted among all game objects, so they come off here: 500 objects with
  // 88 in templates give 412.
  stats.objects = allObjects - stats.templateObjects;
  stats.components = allComponents - LiveCount::Of(LiveCount::kTemplateComponents);
  // The full totals are taken off, the templates' share included, so template objects and
  // components do not turn up as assets: 1000 engine objects less 500 and 300 leave 200.
  stats.assets = LiveCount::Of(LiveCount::kObjects) - allObjects - allComponents;
  stats.receivers = LiveCount::Of(LiveCount::kReceivers);
  // Stopped routines and killed tweens wait for their system's next turn to be let go; what
  // counts is what still runs.
  stats.routines = static_cast<int64_t>(engine.Routines().RunningCount());
  if (const auto* tweens = engine.GetSystem<tween::TweenSystem>())
    stats.tweens = static_cast<int64_t>(tweens->ActiveCount());
  if (const auto* physics = engine.GetSystem<PhysicsWorld>()) {
    stats.bodies = static_cast<int64_t>(physics->BodyCount());
    stats.colliders = static_cast<int64_t>(physics->ColliderCount());
  }
  if (auto* render = engine.GetSystem<RenderSystem>()) stats.gl = render->Device().Resources();
  stats.rssKb = ResidentKilobytes();
  stats.heapKb = HeapKilobytes();
  return stats;
}

nlohmann::ordered_json LiveStats::ToJson() const {
  return {{"objects", objects},
          {"components", components},
          {"assets", assets},
          {"template_objects", templateObjects},
          {"receivers", receivers},
          {"routines", routines},
          {"tweens", tweens},
          {"bodies", bodies},
          {"colliders", colliders},
          {"gl",
           {{"textures", gl.textures},
            {"buffers", gl.buffers},
            {"vertex_arrays", gl.vertexArrays},
            {"programs", gl.programs},
            {"framebuffers", gl.framebuffers},
            {"renderbuffers", gl.renderbuffers}}},
          {"rss_kb", rssKb},
          {"heap_kb", heapKb}};
}

bool LiveStats::SameCounts(const LiveStats& other) const {
  nlohmann::ordered_json mine = ToJson();
  nlohmann::ordered_json theirs = other.ToJson();
  // These must be spelled as in ToJson: erasing an absent key does nothing, so a key renamed there
  // would quietly join the comparison. Whatever is not erased has to match, the nested gl counts
  // included.
  for (const char* loose : {"rss_kb", "heap_kb", "assets", "template_objects"}) {
    mine.erase(loose);
    theirs.erase(loose);
  }
  return mine == theirs;
}

std::string LiveStats::Summary() const {
  std::ostringstream out;
  out << objects << " objects, " << components << " components, " << assets << " assets\n"
      << receivers << " receivers, " << routines << " routines, " << tweens << " tweens\n"
      << bodies << " bodies, " << colliders << " colliders\n"
      << "GPU: " << gl.textures << " textures, " << gl.buffers << " buffers, " << gl.programs
      << " programs, " << gl.framebuffers << " framebuffers\n"
      << rssKb << " KB resident, " << heapKb << " KB allocated";
  return out.str();
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/render/RenderDevice.h"

namespace engine {

class Engine;

// One look at everything the engine keeps alive, for the debug overlay and for the checks that
// a scene loaded again leaves nothing behind. Reading it costs a few loads, no walk.
struct LiveStats {
  int64_t objects = 0;     // scene objects, those that templates hold left out
  int64_t components = 0;  // their components
  // Other engine objects (meshes, textures, materials, clips, templates) and the objects the
  // templates hold: the resources cache keeps these by path until a level lets go of the
  // unused ones, so they move within what the levels played have used.
  int64_t assets = 0;
  int64_t templateObjects = 0;
  int64_t receivers = 0;  // stream subscriptions, the bus's among them
  int64_t routines = 0;   // running ones
  int64_t tweens = 0;     // not yet killed
  int64_t bodies = 0;     // physics bodies
  int64_t colliders = 0;
  GpuResources gl;
  int64_t rssKb = 0;  // the process's resident memory; 0 where the system does not say
  // What the allocator has handed out and not had back. Beside rssKb it tells a leak (both
  // grow) from memory the allocator keeps for reuse (only the resident set grows).
  int64_t heapKb = 0;

  // The engine's systems that exist are asked; those that do not count nothing.
  static LiveStats Of(const Engine& engine);

  // {"objects":…,"components":…,…,"gl":{"textures":…},"rss_kb":…,"heap_kb":…}
  nlohmann::ordered_json ToJson() const;
  // The counts that must return: the memory figures and the cache's assets are left out.
  bool SameCounts(const LiveStats& other) const;
  // "412 objects, 1630 components, …": the overlay's lines, one per kind.
  std::string Summary() const;
};

}  // namespace engine

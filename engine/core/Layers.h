#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The 32 named layers objects can sit on. Cameras cull by them and physics can make pairs of
// them ignore each other. "Default" (0) and "UI" (5) always exist; content may name others.
class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kUI = 5;

  // -1 for a name no layer has.
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // Names a free layer; false (and nothing changes) when the index is out of range, reserved or
  // the name is taken by another layer.
  static bool Define(int layer, std::string_view name);
  static uint32_t Mask(std::initializer_list<std::string_view> names);
};

}  // namespace engine

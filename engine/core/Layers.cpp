/*
 * Maps layer names to indices and bit masks through one table shared by all callers, built on
 * first use with the two reserved names filled in.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {
namespace {

std::array<std::string, Layers::kCount>& Names() {
  static std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> initial;
    initial[Layers::kDefault] = "Default";
    initial[Layers::kUI] = "UI";
    return initial;
  }();
  return names;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would otherwise match the first free layer.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kCount; ++i) {
    if (names[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return Names()[static_cast<size_t>(layer)];
}

bool Layers::Define(int layer, std::string_view name) {
  if (layer < 0 || layer >= kCount || layer == kDefault || layer == kUI || name.empty()) {
    return false;
  }
  const int existing = NameToLayer(name);
  // Repeating a definition succeeds: "Enemy" on 8 twice is true, then on 9 false.
  if (existing != -1) return existing == layer;
  auto& slot = Names()[static_cast<size_t>(layer)];
  // A named layer cannot be renamed.
  if (!slot.empty()) return false;
  slot = name;
  return true;
}

uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view name : names) {
    const int layer = NameToLayer(name);
    // Unknown names add no bit; "Default" and "UI" give 1 | 32 = 33.
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

}  // namespace engine

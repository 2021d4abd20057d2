#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {
class ParticleSystem;
template <typename T>
class TypeBuilder;
}  // namespace engine

namespace engine::ui {

// Draws the particle system on its own object as part of the interface, where the hierarchy
// puts it, instead of in the cameras' scene, which a full-screen panel would hide: confetti
// over a menu. The system simulates in the element's own space (local simulation), so its
// speeds, sizes and gravity are in canvas units. Each particle is one of the sprites, tinted
// by the particle's colour, and turns and flips as it flies, as paper does.
class ParticleImage final : public Graphic {
 public:
  std::vector<Ref<Sprite>> sprites;
  // When set, each particle takes one of these colours in place of its start colour (its
  // colour over its life still applies): a handful of colours, not a blend of two.
  std::vector<Color> palette;
  // At most this many degrees a second, either way; each particle picks its own.
  float spin = 360.0f;
  // At most this many flips a second: the width swings through nothing and back.
  float flutter = 3.0f;

  static void Describe(TypeBuilder<ParticleImage>& type);

  void OnEnable() override;
  void OnDisable() override;
  void Populate(UiMesh& mesh, const Rect& box) override;
  // Decoration: never in the way of a finger.
  bool Hits(glm::vec2, const Rect&) const override { return false; }

 private:
  ParticleSystem* System() const;
};

}  // namespace engine::ui

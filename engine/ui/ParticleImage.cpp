/*
 * Draws the particles of the ParticleSystem on its own object as canvas quads around the centre of
 * the element's box. While enabled, it tells that system that the interface does the drawing.
 * Populate takes each particle's sprite, turn, flutter and palette colour from a seed hashed from
 * its start values, so nothing is stored per particle and its look holds from frame to frame.
 */
#include "engine/ui/ParticleImage.h"

#include <bit>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/TextureAtlas.h"
#include "engine/ui/UiMesh.h"

namespace engine::ui {
namespace {

// A particle carries no identity, but its drawn start values differ from its neighbours':
// they seed what it looks like, so it keeps its sprite and its turn through its life.
uint32_t Seed(const Particle& particle) {
  // The floats' bits are hashed, with unsigned wrap-around, so tiny differences spread over the
  // whole seed. Only values that stay fixed through a particle's life may go in, or its look would
  // jump; two particles equal in both look alike.
  uint32_t h = std::bit_cast<uint32_t>(particle.lifetime) * 0x9E3779B1u;
  h ^= std::bit_cast<uint32_t>(particle.startSize) + 0x7F4A7C15u + (h << 6) + (h >> 2);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// Between -1 and 1, from some bits of the seed.
float Signed(uint32_t seed, int shift) {
  // One byte is mapped evenly: 0 gives -1 and 255 gives 255 / 127.5 - 1 = 1.
  return static_cast<float>((seed >> shift) & 0xFFu) / 127.5f - 1.0f;
}

}  // namespace

void ParticleImage::Describe(TypeBuilder<ParticleImage>& type) {
  DescribeGraphic<ParticleImage>(type);
  type.Field("sprites", &ParticleImage::sprites);
  type.Field("palette", &ParticleImage::palette);
  type.Field("spin", &ParticleImage::spin);
  type.Field("flutter", &ParticleImage::flutter);
}

ParticleSystem* ParticleImage::System() const {
  return gameObject()->GetComponent<ParticleSystem>();
}

void ParticleImage::OnEnable() {
  if (ParticleSystem* system = System()) system->SetDrawnByInterface(true);
}

void ParticleImage::OnDisable() {
  if (ParticleSystem* system = System()) system->SetDrawnByInterface(false);
}

void ParticleImage::Populate(UiMesh& mesh, const Rect& box) {
  const ParticleSystem* system = System();
  if (system == nullptr || system->ParticleCount() == 0) return;
  const glm::vec2 centre = box.Center();
  const Color tint = DrawColor();
  for (const Particle& particle : system->Particles()) {
    const uint32_t seed = Seed(particle);
    Sprite* sprite = sprites.empty() ? nullptr : sprites[seed % sprites.size()].Get();
    const Rect uv = sprite != nullptr ? sprite->Uv() : TextureAtlas::Sprites().WhiteUv();
    const float half = system->CurrentSize(particle) * 0.5f;
    if (half <= 0.0f) continue;
    // Each particle turns at its own share of spin, in degrees per unit of age and either way: a
    // spin of 90 with a share of 0.5 has turned 90 degrees at age 2.
    const float angle = glm::radians(spin * Signed(seed, 8)) * particle.age;
    // The cosine scales the width only, so the quad narrows to a line and comes back mirrored,
    // like paper turning over. The low byte of the seed shifts the phase so that neighbours do not
    // flip together.
    const float flip =
        std::cos(2.0f * glm::pi<float>() * flutter * Signed(seed, 16) * particle.age +
                 static_cast<float>(seed & 0xFFu));
    const glm::vec2 across = glm::vec2(std::cos(angle), std::sin(angle)) * half * flip;
    const glm::vec2 up = glm::vec2(-std::sin(angle), std::cos(angle)) * half;
    const glm::vec2 at = centre + glm::vec2(particle.position);
    const glm::vec2 corners[4] = {at - across - up, at + across - up, at + across + up,
                                  at - across + up};
    const glm::vec2 uvs[4] = {
        uv.Min(), {uv.x + uv.width, uv.y}, uv.Max(), {uv.x, uv.y + uv.height}};
    glm::vec4 colour = system->CurrentColor(particle);
    if (!palette.empty()) {
      // The top byte is used here because the lower ones already drive the phase, the spin and the
      // flutter.
      const Color& picked = palette[(seed >> 24) % palette.size()];
      // A palette colour replaces the one the system worked out, so the change over the lifetime
      // has to be applied again.
      colour = glm::vec4(picked.r, picked.g, picked.b, picked.a) *
               system->colorOverLifetime.Evaluate(particle.age / particle.lifetime);
    }
    mesh.Quad(corners, uvs, Multiply(tint, Color{colour.r, colour.g, colour.b, colour.a}));
  }
}

}  // namespace engine::ui

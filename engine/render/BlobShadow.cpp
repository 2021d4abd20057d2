/*
 * Lists the enabled shadows and works out each one's ground patch from its height.
 */
#include "engine/render/BlobShadow.h"

#include <algorithm>

#include "engine/render/LiveList.h"

namespace engine {
namespace {

LiveList<BlobShadow>& Live() {
  static LiveList<BlobShadow> live;
  return live;
}

// A little above the surface so the patch never fights the ground for depth.
constexpr float kLift = 0.01f;

}  // namespace

void BlobShadow::OnEnable() {
  Live().Add(this);
}
void BlobShadow::OnDisable() {
  Live().Remove(this);
}

BlobShadow::Patch BlobShadow::Current() const {
  const glm::vec3 at = transform()->position() + offset;
  const float height = std::max(0.0f, at.y - groundHeight);
  // A fadeHeight of zero or less turns fading off. With fadeHeight 2 and height 1, t is 0.5: half
  // the opacity and 0.8 of the radius.
  const float t = fadeHeight > 0.0f ? std::clamp(height / fadeHeight, 0.0f, 1.0f) : 0.0f;
  // Anything sunk deeper than kLift below the ground casts nothing.
  const float opacityAt = at.y < groundHeight - kLift ? 0.0f : opacity * (1.0f - t);
  return Patch{glm::vec3(at.x, groundHeight + kLift, at.z), radius * (1.0f - 0.4f * t), opacityAt};
}

const std::vector<BlobShadow*>& BlobShadow::All() {
  return Live().Items();
}

}  // namespace engine

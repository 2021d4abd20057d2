/*
 * Keeps the enabled lights in one shared list and picks the sun from it on request.
 */
#include "engine/render/Light.h"

#include "engine/render/LiveList.h"

namespace engine {
namespace {

LiveList<Light>& Live() {
  static LiveList<Light> live;
  return live;
}

}  // namespace

void Light::OnEnable() {
  Live().Add(this);
}
void Light::OnDisable() {
  Live().Remove(this);
}

Light* Light::Sun() {
  Light* sun = nullptr;
  for (Light* light : Live().Items()) {
    if (light->type != LightType::Directional) continue;
    // Strictly brighter wins, so on a tie the light enabled first stays.
    if (sun == nullptr || light->intensity > sun->intensity) sun = light;
  }
  return sun;
}

}  // namespace engine

/*
 * Varies the look of one renderer, either by tinting its own material or by swapping in a shared
 * one from a list. The first frame runs the tint alone; the swap waits for a caller.
 */
#include "game/camera/RinkRandomAudience.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/serial/TypeBuilder.h"
#include "game/util/Collections.h"

void RinkRandomAudience::Describe(engine::TypeBuilder<RinkRandomAudience>& type) {
  type.Field("meshRenderer", &RinkRandomAudience::meshRenderer);
  type.Field("materialList", &RinkRandomAudience::materialList);
  type.Field("fromColor", &RinkRandomAudience::fromColor);
  type.Field("toColor", &RinkRandomAudience::toColor);
}

void RinkRandomAudience::SelectRandomColor() {
  engine::MeshRenderer* renderer = meshRenderer.Get();
  if (renderer == nullptr) {
    engine::Log::Error("no mesh renderer to colour", this);
    return;
  }
  // The renderer's own copy: every member of the audience gets a material of its own.
  engine::Material* own = renderer->material();
  if (own == nullptr) {
    engine::Log::Error("the mesh renderer has no material to copy", this);
    return;
  }
  // One draw serves all four channels, so the result lies on the straight line between the two
  // colours: red from 0.2 to 1.0 at t 0.25 gives 0.4.
  const float t = engine::Random::Effects().Value();
  const auto mix = [t](float from, float to) { return from + (to - from) * t; };
  own->SetColor(glm::vec4(mix(fromColor.r, toColor.r), mix(fromColor.g, toColor.g),
                          mix(fromColor.b, toColor.b), mix(fromColor.a, toColor.a)));
}

void RinkRandomAudience::SelectRandomMaterial() {
  // The draw comes before the renderer check, so an empty list fails even where there is no
  // renderer.
  engine::Ref<engine::Material> chosen = QuillLibrary::Collections::RandomItem(materialList);
  if (engine::MeshRenderer* renderer = meshRenderer.Get()) renderer->SetSharedMaterial(chosen);
}

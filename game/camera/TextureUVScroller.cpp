/*
 * Shifts one texture of the object's material by an offset worked out from game time on every
 * update. The first frame takes the material from the renderer; without one it logs an error, and
 * updates then do nothing.
 */
#include "game/camera/TextureUVScroller.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/serial/TypeBuilder.h"

void TextureUVScroller::Describe(engine::TypeBuilder<TextureUVScroller>& type) {
  type.Field("xScrollSpeed", &TextureUVScroller::xScrollSpeed);
  type.Field("yScrollSpeed", &TextureUVScroller::yScrollSpeed);
  type.Field("textureProperty", &TextureUVScroller::textureProperty);
}

void TextureUVScroller::OnFirstFrame() {
  engine::Renderer* renderer = GetComponent<engine::Renderer>();
  mat.Reset(renderer != nullptr ? renderer->material() : nullptr);
  if (!mat) engine::Log::Error("no renderer with a material to scroll", this);
}

void TextureUVScroller::OnUpdate() {
  engine::Material* material = mat.Get();
  if (material == nullptr) return;
  // Offsets come from the total time, not from summed frame steps: at 0.5 units per second, 10
  // seconds gives 5 at any frame rate.
  const double time = engine::Time::GameTime();
  yOffset = static_cast<float>(time * yScrollSpeed);
  xOffset = static_cast<float>(time * xScrollSpeed);
  material->SetTextureOffset(textureProperty, {xOffset, yOffset});
}

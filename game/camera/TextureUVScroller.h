#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// Scrolls one texture of its object's material with game time: flowing water, moving signs.
class TextureUVScroller : public engine::Component {
 public:
  float xScrollSpeed = 0.0f;  // texture units per second
  float yScrollSpeed = 0.0f;
  std::string textureProperty = engine::Material::kMainTex;

  static void Describe(engine::TypeBuilder<TextureUVScroller>& type);

  void OnFirstFrame() override;
  void OnUpdate() override;

 private:
  float xOffset = 0.0f;
  float yOffset = 0.0f;
  // The renderer's own copy, so that objects sharing the material do not scroll with it.
  engine::Ref<engine::Material> mat;
};

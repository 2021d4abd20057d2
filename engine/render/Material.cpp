/*
 * Stores a material's look as maps from property name to colour, number or texture slot. Getters
 * look up without inserting and fall back to a default, so reading an unset property doesn't
 * create it. Setters create the entry, which is what HasProperty then finds, and Clone copies the
 * maps whole.
 */
#include "engine/render/Material.h"

namespace engine {

Material::Material(std::string name, ShaderKind shaderKind)
    : Object(std::move(name)), shader(shaderKind) {
  colors_[kColor] = glm::vec4(1.0f);
  // Unset names read as zeros, so a sky gets its gradient values here. Changing shader after
  // construction adds none of them.
  if (shader == ShaderKind::SkyGradient) {
    colors_[kSkyTop] = glm::vec4(0.25f, 0.45f, 0.85f, 1.0f);
    colors_[kSkyHorizon] = glm::vec4(0.85f, 0.9f, 1.0f, 1.0f);
    colors_[kSkyBottom] = glm::vec4(0.6f, 0.65f, 0.75f, 1.0f);
    floats_[kSkyExponent] = 1.0f;
  }
}

glm::vec4 Material::GetColor(const std::string& name) const {
  const auto found = colors_.find(name);
  // The one number fills all four channels: an unset rim colour is opaque white, other unset
  // colours are black with zero alpha.
  return found != colors_.end() ? found->second : glm::vec4(name == kRimColor ? 1.0f : 0.0f);
}
void Material::SetColor(const std::string& name, const glm::vec4& color) {
  colors_[name] = color;
}
float Material::GetFloat(const std::string& name) const {
  const auto found = floats_.find(name);
  return found != floats_.end() ? found->second : 0.0f;
}
void Material::SetFloat(const std::string& name, float value) {
  floats_[name] = value;
}
bool Material::HasProperty(const std::string& name) const {
  return colors_.contains(name) || floats_.contains(name) || textures_.contains(name);
}

Texture2D* Material::GetTexture(const std::string& name) const {
  const auto found = textures_.find(name);
  return found != textures_.end() ? found->second.texture.Get() : nullptr;
}
void Material::SetTexture(const std::string& name, Ref<Texture2D> texture) {
  // An offset or scale set earlier is kept; a new slot starts with offset 0 and scale 1.
  textures_[name].texture = std::move(texture);
}
glm::vec2 Material::GetTextureOffset(const std::string& name) const {
  const auto found = textures_.find(name);
  return found != textures_.end() ? found->second.offset : glm::vec2(0.0f);
}
void Material::SetTextureOffset(const std::string& name, const glm::vec2& offset) {
  textures_[name].offset = offset;
}
glm::vec2 Material::GetTextureScale(const std::string& name) const {
  const auto found = textures_.find(name);
  return found != textures_.end() ? found->second.scale : glm::vec2(1.0f);
}
void Material::SetTextureScale(const std::string& name, const glm::vec2& scale) {
  textures_[name].scale = scale;
}

std::unique_ptr<Material> Material::Clone() const {
  auto copy = std::make_unique<Material>(Name() + " (Instance)", shader);
  copy->renderMode = renderMode;
  copy->doubleSided = doubleSided;
  // Replaces the defaults the constructor put in. A field added to Material has to be copied here
  // too.
  copy->colors_ = colors_;
  copy->floats_ = floats_;
  copy->textures_ = textures_;
  return copy;
}

}  // namespace engine

#pragma once

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class ShaderKind {
  Lit,          // directional light, ambient, rim and highlight
  Unlit,        // colour and texture as they are
  SkyGradient,  // a vertical gradient for the sky behind everything
};

enum class RenderMode {
  Opaque,
  Transparent,  // blended over what is behind, drawn far to near
  Additive,     // adds light: sparkles, glows
};

// How a surface looks: a shader kind and named properties. Renderers share materials; a
// renderer's own copy (MeshRenderer::material()) changes one object alone.
class Material final : public Object {
 public:
  // The property names every shader understands.
  static constexpr const char* kColor = "_Color";
  static constexpr const char* kMainTex = "_MainTex";
  static constexpr const char* kRimStrength = "_RimStrength";
  static constexpr const char* kRimColor = "_RimColor";
  static constexpr const char* kSmoothness = "_Smoothness";
  static constexpr const char* kSkyTop = "_TopColor";
  static constexpr const char* kSkyHorizon = "_HorizonColor";
  static constexpr const char* kSkyBottom = "_BottomColor";
  static constexpr const char* kSkyExponent = "_Exponent";

  explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::Lit);

  ShaderKind shader;
  RenderMode renderMode = RenderMode::Opaque;
  bool doubleSided = false;

  glm::vec4 GetColor(const std::string& name) const;
  void SetColor(const std::string& name, const glm::vec4& color);
  float GetFloat(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  bool HasProperty(const std::string& name) const;

  Texture2D* GetTexture(const std::string& name) const;
  void SetTexture(const std::string& name, Ref<Texture2D> texture);
  glm::vec2 GetTextureOffset(const std::string& name) const;
  void SetTextureOffset(const std::string& name, const glm::vec2& offset);
  glm::vec2 GetTextureScale(const std::string& name) const;
  void SetTextureScale(const std::string& name, const glm::vec2& scale);

  // The main colour and texture, for brevity.
  glm::vec4 color() const { return GetColor(kColor); }
  void SetColor(const glm::vec4& color) { SetColor(kColor, color); }
  Texture2D* mainTexture() const { return GetTexture(kMainTex); }
  void SetMainTexture(Ref<Texture2D> texture) { SetTexture(kMainTex, std::move(texture)); }
  bool IsLit() const { return shader == ShaderKind::Lit; }
  bool IsBlended() const { return renderMode != RenderMode::Opaque; }

  // A new material with every setting and property of this one.
  std::unique_ptr<Material> Clone() const;

 private:
  struct TextureSlot {
    Ref<Texture2D> texture;
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
  };

  std::map<std::string, glm::vec4> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, TextureSlot> textures_;
};

}  // namespace engine

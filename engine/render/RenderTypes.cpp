/*
 * Maps the renderer's C++ types to the names that scenes and templates use for them.
 * RegisterRenderTypes hands the Registry a name table for each enum, then names for records,
 * assets and components. A type's fields come either from a static Describe function or from a
 * function passed with the registration, and both fill a TypeBuilder. A field is bound to a data
 * member, or to a getter and setter pair when the value sits behind methods or needs a check or
 * conversion. The strings are what documents refer to, so renaming one breaks them, while renaming
 * a C++ member does not.
 */
#include "engine/render/RenderTypes.h"

#include "engine/render/QualitySettings.h"

#include <stdexcept>
#include <string>

#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Gradient.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/serial/Registry.h"

namespace engine {

// Each field is offered whatever the shape, so all shapes share one flat set of keys instead of
// having one set per shape.
void PrimitiveDescription::Describe(TypeBuilder<PrimitiveDescription>& type) {
  type.Field("shape", &PrimitiveDescription::shape);
  type.Field("size", &PrimitiveDescription::size);
  type.Field("radius", &PrimitiveDescription::radius);
  type.Field("height", &PrimitiveDescription::height);
  type.Field("thickness", &PrimitiveDescription::thickness);
  type.Field("segments", &PrimitiveDescription::segments);
  type.Field("rings", &PrimitiveDescription::rings);
}

// The two ends are bound separately and stored as given; no order between min and max is imposed
// here.
void FloatRange::Describe(TypeBuilder<FloatRange>& type) {
  type.Field("min", &FloatRange::min);
  type.Field("max", &FloatRange::max);
}

void ParticleBurst::Describe(TypeBuilder<ParticleBurst>& type) {
  type.Field("time", &ParticleBurst::time);
  type.Field("count", &ParticleBurst::count);
  type.Field("cycles", &ParticleBurst::cycles);
  type.Field("interval", &ParticleBurst::interval);
}

// Gradient and LinearCurve keep their keys behind Keys and SetKeys, so only the single key is
// described as a record. The curves themselves travel as plain lists of keys in the ParticleSystem
// fields further down.
void Gradient::Key::Describe(TypeBuilder<Gradient::Key>& type) {
  type.Field("time", &Gradient::Key::time);
  type.Field("color", &Gradient::Key::color);
}

void LinearCurve::Key::Describe(TypeBuilder<LinearCurve::Key>& type) {
  type.Field("time", &LinearCurve::Key::time);
  type.Field("value", &LinearCurve::Key::value);
}

namespace {

// A named colour or number of a material, read and written through the property table.
template <typename V>
auto Property(const char* name) {
  // The two branches return pairs of different lambda types. That compiles only because if
  // constexpr discards the branch not taken before the return type is deduced. A V other than
  // float lands in the colour branch, so Property<int> would still read and write a vec4.
  if constexpr (std::is_same_v<V, float>) {
    // The lambdas capture the name pointer and not a copy of the text, so the string must outlive
    // the registered field. The Material constants used below fit this; the c_str() of a temporary
    // string would not.
    return std::make_pair([name](const Material& m) { return m.GetFloat(name); },
                          [name](Material& m, const float& v) { m.SetFloat(name, v); });
  } else {
    return std::make_pair([name](const Material& m) { return m.GetColor(name); },
                          [name](Material& m, const glm::vec4& v) { m.SetColor(name, v); });
  }
}

// Here field is the key that documents use and property is the name in the material's own table.
// The two are independent, so either can be renamed without touching the other.
template <typename V>
void PropertyField(TypeBuilder<Material>& type, const char* field, const char* property) {
  const auto [get, set] = Property<V>(property);
  type.Field(field, get, set);
}

// The first three fields are plain members. The rest go through Material's own methods, so
// whatever else those setters do also happens when a document is loaded.
void DescribeMaterial(TypeBuilder<Material>& type) {
  type.Field("shader", &Material::shader);
  type.Field("renderMode", &Material::renderMode);
  type.Field("doubleSided", &Material::doubleSided);
  PropertyField<glm::vec4>(type, "color", Material::kColor);
  // The getter wraps the result of mainTexture() in a Ref so that it yields the same value type
  // the setter accepts.
  type.Field(
      "mainTexture", [](const Material& m) { return Ref<Texture2D>(m.mainTexture()); },
      [](Material& m, const Ref<Texture2D>& texture) { m.SetMainTexture(texture); });
  // A material keeps offset and scale per texture property; this field and the next expose only
  // those of kMainTex.
  type.Field(
      "textureOffset", [](const Material& m) { return m.GetTextureOffset(Material::kMainTex); },
      [](Material& m, const glm::vec2& v) { m.SetTextureOffset(Material::kMainTex, v); });
  type.Field(
      "textureScale", [](const Material& m) { return m.GetTextureScale(Material::kMainTex); },
      [](Material& m, const glm::vec2& v) { m.SetTextureScale(Material::kMainTex, v); });
  // Fields are not filtered by shader, so a Lit material accepts the sky entries below just as a
  // SkyGradient one does.
  PropertyField<float>(type, "rimStrength", Material::kRimStrength);
  PropertyField<glm::vec4>(type, "rimColor", Material::kRimColor);
  PropertyField<float>(type, "smoothness", Material::kSmoothness);
  PropertyField<glm::vec4>(type, "skyTopColor", Material::kSkyTop);
  PropertyField<glm::vec4>(type, "skyHorizonColor", Material::kSkyHorizon);
  PropertyField<glm::vec4>(type, "skyBottomColor", Material::kSkyBottom);
  PropertyField<float>(type, "skyExponent", Material::kSkyExponent);
}

// Naming sharedMaterials through a derived class still yields a pointer typed on Renderer, where
// the member is declared. The cast turns it into a pointer to a member of R so that it matches
// TypeBuilder<R>. R has to derive from Renderer, otherwise the cast does not compile.
template <typename R>
std::vector<Ref<Material>> R::*Materials() {
  return static_cast<std::vector<Ref<Material>> R::*>(&Renderer::sharedMaterials);
}

}  // namespace

// The template argument picks the C++ type and the string is its outside name. A new enumerator,
// field or type stays unknown to documents until it is added here or in the matching describe
// function.
void RegisterRenderTypes(Registry& registry) {
  // Values are paired with names one by one, so enumerators can be reordered in C++ without
  // changing what a name means. A value left out of its table has no name to be read or written
  // by.
  registry.RegisterEnum<ShaderKind>("ShaderKind", {{"Lit", ShaderKind::Lit},
                                                   {"Unlit", ShaderKind::Unlit},
                                                   {"SkyGradient", ShaderKind::SkyGradient}});
  registry.RegisterEnum<RenderMode>("RenderMode", {{"Opaque", RenderMode::Opaque},
                                                   {"Transparent", RenderMode::Transparent},
                                                   {"Additive", RenderMode::Additive}});
  registry.RegisterEnum<CameraClearFlags>("CameraClearFlags",
                                          {{"Skybox", CameraClearFlags::Skybox},
                                           {"SolidColor", CameraClearFlags::SolidColor},
                                           {"DepthOnly", CameraClearFlags::DepthOnly},
                                           {"Nothing", CameraClearFlags::Nothing}});
  registry.RegisterEnum<AmbientMode>("AmbientMode", {{"Skybox", AmbientMode::Skybox},
                                                     {"Trilight", AmbientMode::Trilight},
                                                     {"Flat", AmbientMode::Flat},
                                                     {"Custom", AmbientMode::Custom}});
  registry.RegisterEnum<FogMode>("FogMode", {{"Linear", FogMode::Linear},
                                             {"Exponential", FogMode::Exponential},
                                             {"ExponentialSquared", FogMode::ExponentialSquared}});
  // Directional is the single light type a document can name.
  registry.RegisterEnum<LightType>("LightType", {{"Directional", LightType::Directional}});
  registry.RegisterEnum<PrimitiveShape>("PrimitiveShape",
                                        {{"None", PrimitiveShape::None},
                                         {"Box", PrimitiveShape::Box},
                                         {"RoundedBox", PrimitiveShape::RoundedBox},
                                         {"Sphere", PrimitiveShape::Sphere},
                                         {"Capsule", PrimitiveShape::Capsule},
                                         {"Cylinder", PrimitiveShape::Cylinder},
                                         {"Cone", PrimitiveShape::Cone},
                                         {"Plane", PrimitiveShape::Plane},
                                         {"Torus", PrimitiveShape::Torus},
                                         {"Ring", PrimitiveShape::Ring}});
  // Cone and Sphere are also names in PrimitiveShape. Each table belongs to its own enum type, so
  // the same text stands for a different value in each.
  registry.RegisterEnum<ParticleShape>(
      "ParticleShape", {{"Cone", ParticleShape::Cone}, {"Sphere", ParticleShape::Sphere}});
  registry.RegisterEnum<SimulationSpace>(
      "SimulationSpace", {{"Local", SimulationSpace::Local}, {"World", SimulationSpace::World}});
  registry.RegisterEnum<FilterMode>(
      "FilterMode", {{"Point", FilterMode::Point}, {"Bilinear", FilterMode::Bilinear}});
  registry.RegisterEnum<WrapMode>("WrapMode",
                                  {{"Repeat", WrapMode::Repeat}, {"Clamp", WrapMode::Clamp}});

  registry.RegisterEnum<ShadowQuality>(
      "ShadowQuality", {{"Disable", ShadowQuality::Disable}, {"Blob", ShadowQuality::Blob}});
  registry.RegisterEnum<SkyDetail>(
      "SkyDetail",
      {{"Flat", SkyDetail::Flat}, {"Gradient", SkyDetail::Gradient}, {"Haze", SkyDetail::Haze}});
  registry.RegisterRecord<QualityPreset>("QualityPreset");
  registry.RegisterAsset<QualityPresetList>("QualityPresetList");

  // No function is passed for this record and the four after it because the static Describe
  // functions above list their fields; a new member has to be added there.
  registry.RegisterRecord<PrimitiveDescription>("PrimitiveDescription");
  registry.RegisterRecord<FloatRange>("FloatRange");
  registry.RegisterRecord<ParticleBurst>("ParticleBurst");
  // Both nested types are called Key in C++, so the registered names have to tell them apart:
  // GradientKey here and CurveKey on the next line.
  registry.RegisterRecord<Gradient::Key>("GradientKey");
  registry.RegisterRecord<LinearCurve::Key>("CurveKey");

  registry.RegisterAsset<Texture2D>("Texture2D", [](TypeBuilder<Texture2D>& type) {
    // Writing this field runs LoadFile, so the PNG is decoded at that moment. File() gives the
    // path back in the form it was set, which keeps a relative path relative.
    type.Field("file", &Texture2D::File, &Texture2D::LoadFile);
    // LoadFile leaves this and the next two members alone, so it does not matter whether they are
    // set before or after the file.
    type.Field("filterMode", &Texture2D::filterMode);
    type.Field("wrapMode", &Texture2D::wrapMode);
    type.Field("mipmaps", &Texture2D::mipmaps);
  });
  registry.RegisterAsset<Material>("Material", DescribeMaterial);

  registry.RegisterComponent<Camera>("Camera", [](TypeBuilder<Camera>& type) {
    // FieldOfViewProblem returns an empty string for an acceptable angle and the reason for any
    // other, which becomes the text of the exception.
    type.Field("fieldOfView", &Camera::FieldOfView, [](Camera& camera, float degrees) {
      // Thrown rather than logged, so the document's one error line gives the reason.
      if (std::string problem = Camera::FieldOfViewProblem(degrees); !problem.empty()) {
        throw std::invalid_argument(std::move(problem));
      }
      // The check comes first, so a rejected angle leaves the camera with the one it had.
      camera.SetFieldOfView(degrees);
    });
    type.Field("nearClipPlane", &Camera::nearClipPlane);
    type.Field("farClipPlane", &Camera::farClipPlane);
    type.Field("clearFlags", &Camera::clearFlags);
    type.Field("backgroundColor", &Camera::backgroundColor);
    // The mask is a uint32_t in the camera but an int in documents. The casts keep the bit
    // pattern: a mask with all 32 bits set is written as -1, and reading -1 restores 4294967295.
    type.Field(
        "cullingMask", [](const Camera& c) { return static_cast<int>(c.cullingMask); },
        [](Camera& c, const int& mask) { c.cullingMask = static_cast<uint32_t>(mask); });
    type.Field("depth", &Camera::depth);
  });
  registry.RegisterComponent<MeshRenderer>("MeshRenderer", [](TypeBuilder<MeshRenderer>& type) {
    type.Field("primitive", &MeshRenderer::primitive);
    type.Field("materials", Materials<MeshRenderer>());
  });
  registry.RegisterComponent<SkinnedMeshRenderer>(
      "SkinnedMeshRenderer", [](TypeBuilder<SkinnedMeshRenderer>& type) {
        // The mesh is not among these fields. Code assigns sharedMesh, and PrepareMesh returns
        // nullptr until it does.
        type.Field("materials", Materials<SkinnedMeshRenderer>());
        type.Field("rootBone", &SkinnedMeshRenderer::rootBone);
        // Order matters: the position in this list is the bone index used by the mesh's weights
        // and bindposes, so sorting or removing entries would bend the mesh wrongly.
        type.Field("bones", &SkinnedMeshRenderer::bones);
      });
  registry.RegisterComponent<Light>("Light", [](TypeBuilder<Light>& type) {
    type.Field("type", &Light::type);
    type.Field("color", &Light::color);
    type.Field("intensity", &Light::intensity);
  });
  // Each ambient and fog value has its own field whatever ambientMode and fogMode say, so
  // switching a mode does not require the other values to be removed.
  registry.RegisterComponent<RenderSettings>(
      "RenderSettings", [](TypeBuilder<RenderSettings>& type) {
        type.Field("skybox", &RenderSettings::skybox);
        type.Field("ambientMode", &RenderSettings::ambientMode);
        type.Field("ambientSkyColor", &RenderSettings::ambientSkyColor);
        type.Field("ambientEquatorColor", &RenderSettings::ambientEquatorColor);
        type.Field("ambientGroundColor", &RenderSettings::ambientGroundColor);
        type.Field("ambientLight", &RenderSettings::ambientLight);
        type.Field("ambientIntensity", &RenderSettings::ambientIntensity);
        type.Field("fog", &RenderSettings::fog);
        type.Field("fogMode", &RenderSettings::fogMode);
        type.Field("fogColor", &RenderSettings::fogColor);
        type.Field("fogStartDistance", &RenderSettings::fogStartDistance);
        type.Field("fogEndDistance", &RenderSettings::fogEndDistance);
        type.Field("fogDensity", &RenderSettings::fogDensity);
      });
  registry.RegisterComponent<BlobShadow>("BlobShadow", [](TypeBuilder<BlobShadow>& type) {
    type.Field("radius", &BlobShadow::radius);
    type.Field("opacity", &BlobShadow::opacity);
    type.Field("groundHeight", &BlobShadow::groundHeight);
    type.Field("fadeHeight", &BlobShadow::fadeHeight);
    type.Field("offset", &BlobShadow::offset);
  });
  registry.RegisterComponent<ParticleSystem>(
      "ParticleSystem", [](TypeBuilder<ParticleSystem>& type) {
        type.Field("duration", &ParticleSystem::duration);
        type.Field("looping", &ParticleSystem::looping);
        type.Field("playOnAwake", &ParticleSystem::playOnAwake);
        type.Field("startLifetime", &ParticleSystem::startLifetime);
        type.Field("startSpeed", &ParticleSystem::startSpeed);
        type.Field("startSize", &ParticleSystem::startSize);
        type.Field("startColor", &ParticleSystem::startColor);
        type.Field("startColorAlt", &ParticleSystem::startColorAlt);
        type.Field("gravityModifier", &ParticleSystem::gravityModifier);
        type.Field("drag", &ParticleSystem::drag);
        type.Field("maxParticles", &ParticleSystem::maxParticles);
        type.Field("rateOverTime", &ParticleSystem::rateOverTime);
        type.Field("bursts", &ParticleSystem::bursts);
        type.Field("shape", &ParticleSystem::shape);
        type.Field("shapeAngle", &ParticleSystem::shapeAngle);
        type.Field("shapeRadius", &ParticleSystem::shapeRadius);
        type.Field("simulationSpace", &ParticleSystem::simulationSpace);
        // The getter returns a copy of the keys and the setter replaces the whole list through
        // SetKeys, so a document gives the complete gradient and not single changes to it.
        type.Field(
            "colorOverLifetime", [](const ParticleSystem& p) { return p.colorOverLifetime.Keys(); },
            [](ParticleSystem& p, const std::vector<Gradient::Key>& keys) {
              p.colorOverLifetime.SetKeys(keys);
            });
        // Same arrangement as the colours, with LinearCurve keys that carry a number.
        type.Field(
            "sizeOverLifetime", [](const ParticleSystem& p) { return p.sizeOverLifetime.Keys(); },
            [](ParticleSystem& p, const std::vector<LinearCurve::Key>& keys) {
              p.sizeOverLifetime.SetKeys(keys);
            });
        type.Field("texture", &ParticleSystem::texture);
        type.Field("renderMode", &ParticleSystem::renderMode);
      });
}

}  // namespace engine

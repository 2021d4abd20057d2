/*
 * Describes the skaters' models and turns them into template records made of simple shapes.
 * Characters and PartnerLook hold the looks as data; BuildPlayer and BuildPartner prepare a model
 * record with its components, and Skater puts it under a physics root and hangs the rig in it.
 * BoneRecord walks the rig recursively, and DressBone gives each bone its rigid meshes according
 * to cut, hair and skin. Records refer to each other by string ids and to materials by name, so
 * those strings must agree within a template and with the materials that BuildSkaters writes.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "tools/skaterbuilder/SkaterContent.h"
#include "tools/skaterbuilder/SkaterRig.h"
#include "tools/stagebuilder/Records.h"

namespace skatertool {
namespace {

using engine::Json;
using stagetool::Component;
using stagetool::Record;
using stagetool::Renderer;
using stagetool::Shape;
using stagetool::Vec;

// Alpha is fixed at 1, so the looks below are opaque throughout.
glm::vec4 Rgb(float r, float g, float b) {
  return {r, g, b, 1.0f};
}

// Gives the path without extension, the form under which BuildSkaters stores the material. A name
// used here needs a material of the same name there.
std::string Material(const std::string& name) {
  return std::string(kMaterialFolder) + "/" + name;
}

// Sides round a part of this radius: enough that no facet's edge strays more than 1.5 mm from
// the true circle (a third of a pixel at the menus' close-up of the skater), up to `most`. Small
// parts (hands, cuffs, buttons) then cost a fraction of the triangles of the torso and head.
int Around(float radius, int most) {
  constexpr float kTolerance = 0.0015f;
  constexpr float kPi = 3.14159265f;
  // At or below the tolerance the formula has no use: a radius of 0 would divide by zero, and one
  // under half the tolerance would put the cosine out of range. Such parts get the minimum of 6
  // sides.
  if (radius <= kTolerance) return 6;
  // With n sides the middle of an edge lies radius * (1 - cos(pi / n)) inside the circle; solving
  // that for the tolerance gives n. Radius 0.04 yields 11.4, so 12 sides. Radius 0.13 yields 20.7,
  // so 21, which a capsule then cuts to its limit of 16.
  const int sides = static_cast<int>(std::ceil(kPi / std::acos(1.0f - kTolerance / radius)));
  return std::clamp(sides, 6, most);
}

Json Capsule(float radius, float height) {
  // The rings are three eighths of the sides, rounded up by the + 7: 16 sides give 6 rings and 12
  // sides give 5.
  const int around = Around(radius, 16);
  return Shape("Capsule", {{"radius", radius},
                           {"height", height},
                           {"segments", around},
                           {"rings", (around * 3 + 7) / 8}});
}
// The face, with radius 0.115, gets 20 segments and 13 rings. Tiny parts pass a lower limit: a
// crystal of radius 0.014 with at most 8 comes to 7 segments and 4 rings.
Json Sphere(float radius, int most = 20) {
  const int around = Around(radius, most);
  return Shape("Sphere", {{"radius", radius}, {"segments", around}, {"rings", around * 2 / 3}});
}
Json Cone(float radius, float height) {
  return Shape("Cone", {{"radius", radius}, {"height", height}, {"segments", Around(radius, 24)}});
}
// The ring and its tube are measured separately, as each is a circle of its own. A skirt hem of
// radius 0.245 and tube 0.018 would need 29 segments, is held to 24, and gets 8 rings.
Json Torus(float radius, float tube) {
  return Shape("Torus", {{"radius", radius},
                         {"thickness", tube},
                         {"segments", Around(radius, 24)},
                         {"rings", Around(tube, 8)}});
}

// `material` is a bare name; the folder is added here. An uneven scale flattens a round shape,
// which is how torso, pelvis and hands get their form. A scale of 1 is left out of the record.
Record Mesh(const std::string& name, const glm::vec3& at, Json shape, const std::string& material,
            const glm::vec3& scale = glm::vec3(1.0f), const glm::vec3& euler = glm::vec3(0.0f)) {
  Record r(name);
  r.At(at).Euler(euler);
  if (scale != glm::vec3(1.0f)) r.Scale(scale);
  return r.With(Renderer(std::move(shape), Material(material)));
}

// The materials one skater uses, by the part of the body they dress.
struct Dress {
  // Bare material names, not paths, because Mesh adds the folder itself.
  std::string costume, trim, tights, skin, hair;
};

// Names of the rig's bones that other records point at.
std::string BoneId(const std::string& bone) {
  // "Arm_L" becomes "bone_arm_l". The IK components and the model's hips reference build their ids
  // through this function too, so both ends of a reference change together. The cast to unsigned
  // char is needed because tolower is undefined for negative values.
  std::string id = "bone_";
  for (char c : bone)
    id += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return id;
}

// The meshes that ride on each bone: rigid skinning, one piece of the body per bone, the way a
// low-poly phone game dresses its rigs.
void DressBone(Record& bone, const std::string& name, const CharacterLook& look, const Dress& d,
               bool sparkles) {
  const bool suit = look.cut == Cut::Suit;
  const float sh = look.shoulders;
  // The branches go by bone name, so a bone that matches none of them still gets its record but no
  // meshes. Renaming a bone in the rig would leave it bare.
  if (name == "Hips") {
    if (look.cut == Cut::Dress) {
      // The hem's ring radius of 0.245 sits just inside the skirt's 0.25, so the two have to be
      // resized together.
      bone.Child(Mesh("Skirt", {0, -0.03f, 0}, Cone(0.25f, 0.34f), d.costume));
      bone.Child(Mesh("Hem", {0, -0.19f, 0}, Torus(0.245f, 0.018f), d.trim));
    } else if (look.cut == Cut::Flowing) {
      bone.Child(Mesh("Underskirt", {0, -0.04f, 0}, Cone(0.27f, 0.34f), d.trim));
      // Skirt and hem share the depth scale of 0.9; with different scales the ring would leave the
      // flattened edge of the cone. The underskirt is narrower, 0.27 against 0.33, and takes the
      // trim colour.
      bone.Child(Mesh("Skirt", {0, -0.08f, 0}, Cone(0.33f, 0.42f), d.costume, {1.0f, 1.0f, 0.9f}));
      bone.Child(Mesh("Hem", {0, -0.285f, 0}, Torus(0.325f, 0.016f), d.trim, {1.0f, 1.0f, 0.9f}));
    } else {
      bone.Child(
          Mesh("Pelvis", {0, -0.02f, 0}, Capsule(0.135f, 0.28f), d.tights, {1.0f, 1.0f, 0.8f}));
      bone.Child(Mesh("Belt", {0, 0.05f, 0}, Torus(0.125f, 0.02f), d.trim, {1.0f, 1.0f, 0.8f}));
    }
    if (sparkles) {
      // Six crystals spread over the front at -75, -45, -15, 15, 45 and 75 degrees, where 0 points
      // along +z, the side of the face. Odd ones hang 0.04 lower, giving a zigzag. The flowing
      // skirt is wider and needs the larger radius.
      const float r = look.cut == Cut::Flowing ? 0.29f : 0.21f;
      for (int i = 0; i < 6; ++i) {
        const float a = glm::radians(-75.0f + 30.0f * i);
        bone.Child(Mesh("Crystal " + std::to_string(i),
                        {r * std::sin(a), -0.1f - 0.04f * (i % 2), r * std::cos(a)},
                        Sphere(0.014f, 8), d.trim));
      }
    }
  } else if (name == "Spine") {
    bone.Child(Mesh("Waist", {0, 0.05f, 0}, Capsule(suit ? 0.12f : 0.1f, 0.22f), d.costume,
                    {sh, 1.0f, 0.85f}));
  } else if (name == "Chest") {
    // Only the width follows the look's shoulders: at 1.18 the x scale is 1.1 * 1.18 = 1.298. The
    // depth stays at 0.13 * 0.8 = 0.104, which the chest crystals rely on with their z of 0.105.
    bone.Child(Mesh("Torso", {0, 0, 0}, Capsule(0.13f, suit ? 0.38f : 0.34f), d.costume,
                    {1.1f * sh, 1.0f, 0.8f}));
    bone.Child(Mesh("Neckline", {0, 0.15f, 0}, Torus(0.07f, 0.016f), d.trim));
    bone.Child(Mesh("Neck", {0, 0.19f, 0}, Capsule(0.04f, 0.12f), d.skin));
    if (suit) {
      // The lapels mirror each other: both the x offset and the tilt change sign between left and
      // right.
      bone.Child(Mesh("Lapel_L", {-0.05f, 0.06f, 0.1f}, Capsule(0.014f, 0.2f), d.trim,
                      glm::vec3(1.0f), {0, 0, -18}));
      bone.Child(Mesh("Lapel_R", {0.05f, 0.06f, 0.1f}, Capsule(0.014f, 0.2f), d.trim,
                      glm::vec3(1.0f), {0, 0, 18}));
    }
    if (sparkles) {
      for (int i = 0; i < 5; ++i) {
        // Five crystals from x = -0.06 to 0.06 in steps of 0.03, alternating between heights 0.03
        // and 0.05.
        bone.Child(Mesh("Crystal " + std::to_string(i),
                        {-0.06f + 0.03f * i, 0.03f + 0.02f * (i % 2), 0.105f}, Sphere(0.012f, 8),
                        d.trim));
      }
    }
  } else if (name == "Head") {
    bone.Child(Mesh("Face", {0, 0.06f, 0}, Sphere(0.115f), d.skin, {0.95f, 1.05f, 1.0f}));
    bone.Child(Mesh("Eye_L", {-0.04f, 0.08f, 0.1f}, Sphere(0.016f, 8), "Eye"));
    bone.Child(Mesh("Eye_R", {0.04f, 0.08f, 0.1f}, Sphere(0.016f, 8), "Eye"));
    // The quarter turn about z lays the upright capsule across the face.
    bone.Child(Mesh("Smile", {0, 0.02f, 0.105f}, Capsule(0.008f, 0.04f), "Lips", glm::vec3(1.0f),
                    {0, 0, 90}));
    if (look.hair == Hair::Short) {
      bone.Child(Mesh("HairCap", {0, 0.1f, -0.015f}, Sphere(0.122f), d.hair, {1.02f, 0.8f, 1.06f}));
      bone.Child(Mesh("Quiff", {0, 0.17f, 0.06f}, Sphere(0.06f), d.hair, {1.4f, 0.6f, 1.0f}));
    } else {
      // The cap is a little larger than the face but set back. Its front ends at -0.02 + 0.119 =
      // 0.099, behind the face's 0.115, so it covers the back of the head and leaves the features
      // free.
      bone.Child(Mesh("HairCap", {0, 0.09f, -0.02f}, Sphere(0.119f), d.hair, {1.0f, 0.92f, 1.0f}));
    }
    if (look.hair == Hair::Bun) {
      bone.Child(Mesh("Bun", {0, 0.16f, -0.1f}, Sphere(0.065f), d.hair));
      // The band, like the ponytail's tie, takes the trim colour, so it changes with the costume
      // while the hair belongs to the character.
      bone.Child(Mesh("Band", {0, 0.14f, -0.07f}, Torus(0.045f, 0.012f), d.trim, glm::vec3(1.0f),
                      {-50, 0, 0}));
    } else if (look.hair == Hair::Ponytail) {
      bone.Child(Mesh("Tie", {0, 0.13f, -0.12f}, Sphere(0.035f), d.trim));
      bone.Child(Mesh("Tail", {0, -0.03f, -0.16f}, Capsule(0.045f, 0.34f), d.hair, glm::vec3(1.0f),
                      {12, 0, 0}));
    }
  } else if (name.rfind("Arm", 0) == 0) {
    // Bones come in pairs such as Arm_L and Arm_R, so limbs are matched by the start of the name.
    // The test is case sensitive, which keeps "Forearm" out of the "Arm" branch. Limb meshes sit
    // below the bone's origin, so turning the bone swings them about the joint.
    bone.Child(Mesh("Upper", {0, -0.13f, 0}, Capsule(suit ? 0.052f : 0.045f, 0.3f), d.costume));
  } else if (name.rfind("Forearm", 0) == 0) {
    if (look.cut == Cut::Flowing) {
      // A flowing costume shows a thin bare forearm inside a wide sleeve and has no cuff. The
      // other cuts get a cuff, with the forearm in costume colour for a suit and in skin colour
      // for a dress.
      bone.Child(Mesh("Lower", {0, -0.13f, 0}, Capsule(0.038f, 0.28f), d.skin));
      bone.Child(Mesh("Sleeve", {0, -0.14f, 0}, Cone(0.075f, 0.24f), d.costume));
    } else {
      bone.Child(Mesh("Lower", {0, -0.13f, 0}, Capsule(0.04f, 0.28f), suit ? d.costume : d.skin));
      bone.Child(Mesh("Cuff", {0, -0.24f, 0}, Torus(0.043f, 0.012f), d.trim));
    }
  } else if (name.rfind("Hand", 0) == 0) {
    bone.Child(Mesh("Hand", {0, -0.02f, 0}, Sphere(0.042f), d.skin, {0.9f, 1.1f, 0.7f}));
  } else if (name.rfind("Thigh", 0) == 0) {
    bone.Child(Mesh("Upper", {0, -0.22f, 0}, Capsule(suit ? 0.068f : 0.062f, 0.46f), d.tights));
  } else if (name.rfind("Shin", 0) == 0) {
    bone.Child(Mesh("Lower", {0, -0.21f, 0}, Capsule(suit ? 0.055f : 0.05f, 0.44f), d.tights));
  } else if (name.rfind("Foot", 0) == 0) {
    bone.Child(Record("Boot")
                   .At({0, -0.02f, 0.03f})
                   .With(Renderer(Shape("RoundedBox", {{"size", Vec({0.095f, 0.14f, 0.2f})},
                                                       {"thickness", 0.035f},
                                                       {"segments", 3}}),
                                  Material(suit ? "Boot Black" : "Boot White"))));
    // The blade shares the boot's centre along z and is 0.28 long against 0.2, so it stands out
    // 0.04 at the toe and at the heel.
    bone.Child(Mesh("Blade", {0, -0.085f, 0.03f},
                    Shape("Box", {{"size", Vec({0.012f, 0.035f, 0.28f})}}), "Blade"));
  }
}

// One bone with its meshes and, after them, the bones below it in rig order.
Json BoneRecord(size_t index, const CharacterLook& look, const Dress& d, bool sparkles) {
  // The rig is a flat list in which a path spells out the parents, and this call rebuilds the tree
  // from it. The search starts after the bone's own index, so a parent must be listed before its
  // children.
  const Bone& bone = Rig()[index];
  Record r(bone.name);
  r.Id(BoneId(bone.name)).At(bone.position);
  DressBone(r, bone.name, look, d, sparkles);
  for (size_t i = index + 1; i < Rig().size(); ++i) {
    const std::string& path = Rig()[i].path;
    // Accepts direct children only. For a bone at "A", the path "A/B" passes; "A/B/C" fails on its
    // second slash and is picked up when B is handled; "AB" fails because no slash follows the
    // prefix. The length test comes first so that the slash is looked up inside the path.
    if (path.size() > bone.path.size() && path.compare(0, bone.path.size(), bone.path) == 0 &&
        path[bone.path.size()] == '/' &&
        path.find('/', bone.path.size() + 1) == std::string::npos) {
      r.Child(BoneRecord(i, look, d, sparkles));
    }
  }
  return r.json();
}

Json Particles(Json fields) {
  return Component("ParticleSystem", std::move(fields));
}

// A single burst: the steady rate is 0 and `count` particles start at time 0. The limit of count +
// 10 leaves room for the whole burst. Speeds run from half of `speed` to the full value, so 7
// gives 3.5 to 7. `awake` decides whether it starts on its own or waits to be played.
Json Sparks(int count, glm::vec4 colour, glm::vec4 alt, float speed, bool awake) {
  return Particles(
      {{"duration", 0.6f},
       {"looping", false},
       {"playOnAwake", awake},
       {"startLifetime", {{"min", 0.4f}, {"max", 0.8f}}},
       {"startSpeed", {{"min", speed * 0.5f}, {"max", speed}}},
       {"startSize", {{"min", 0.08f}, {"max", 0.2f}}},
       {"startColor", stagetool::Color(colour)},
       {"startColorAlt", stagetool::Color(alt)},
       {"gravityModifier", 0.4f},
       {"drag", 1.5f},
       {"maxParticles", count + 10},
       {"rateOverTime", 0},
       {"bursts", Json::array({{{"time", 0}, {"count", count}}})},
       {"shape", "Sphere"},
       {"shapeRadius", 0.35f},
       {"simulationSpace", "World"},
       {"colorOverLifetime", Json::array({{{"time", 0}, {"color", Json::array({1, 1, 1, 1})}},
                                          {{"time", 1}, {"color", Json::array({1, 1, 1, 0})}}})},
       {"renderMode", "Additive"}});
}

// A continuous stream, unlike the bursts. At a rate of 60 and a lifetime of at most 0.8 about 48
// particles are alive at once, below the limit of 80; raise the limit if either number grows.
Json Trail() {
  return Particles(
      {{"duration", 1.0f},
       {"looping", true},
       {"playOnAwake", true},
       {"startLifetime", {{"min", 0.5f}, {"max", 0.8f}}},
       {"startSpeed", {{"min", 0.1f}, {"max", 0.4f}}},
       {"startSize", {{"min", 0.1f}, {"max", 0.2f}}},
       {"startColor", stagetool::Color({0.75f, 0.9f, 1.0f, 0.9f})},
       {"startColorAlt", stagetool::Color({1.0f, 1.0f, 1.0f, 0.9f})},
       {"maxParticles", 80},
       {"rateOverTime", 60},
       {"shape", "Sphere"},
       {"shapeRadius", 0.08f},
       {"simulationSpace", "World"},
       {"colorOverLifetime", Json::array({{{"time", 0}, {"color", Json::array({1, 1, 1, 1})}},
                                          {{"time", 1}, {"color", Json::array({1, 1, 1, 0})}}})},
       {"sizeOverLifetime",
        Json::array({{{"time", 0}, {"value", 1}}, {{"time", 1}, {"value", 0.2f}}})},
       {"renderMode", "Additive"}});
}

// Like Sparks a single burst, but thrown in a cone and with full gravity, so the chips drop back.
// It does not start on its own; the player's animationEvents list names the sprays to play.
Json Spray(int count) {
  return Particles(
      {{"duration", 0.5f},
       {"looping", false},
       {"playOnAwake", false},
       {"startLifetime", {{"min", 0.3f}, {"max", 0.6f}}},
       {"startSpeed", {{"min", 2.0f}, {"max", 4.5f}}},
       {"startSize", {{"min", 0.05f}, {"max", 0.12f}}},
       {"startColor", stagetool::Color({0.85f, 0.95f, 1.0f, 0.9f})},
       {"startColorAlt", stagetool::Color({1.0f, 1.0f, 1.0f, 0.9f})},
       {"gravityModifier", 1.0f},
       {"drag", 0.6f},
       {"maxParticles", count + 10},
       {"rateOverTime", 0},
       {"bursts", Json::array({{{"time", 0}, {"count", count}}})},
       {"shape", "Cone"},
       {"shapeAngle", 35},
       {"shapeRadius", 0.2f},
       {"simulationSpace", "World"},
       {"colorOverLifetime", Json::array({{{"time", 0}, {"color", Json::array({1, 1, 1, 1})}},
                                          {{"time", 1}, {"color", Json::array({1, 1, 1, 0})}}})},
       {"renderMode", "Additive"}});
}

// Costume, trim and tights go by the skin's name, skin and hair by the character's: "Mia 1" wears
// "Mia 1 Costume" but uses "Mia Hair". BuildSkaters writes the materials under the same scheme.
Dress DressOf(const CharacterLook& look, const SkinLook& skin) {
  return {skin.name + " Costume", skin.name + " Trim", skin.name + " Tights", look.name + " Skin",
          look.name + " Hair"};
}

// What both skaters carry: the root's physics and shadow, and the model (already holding its
// components and extra children) with the dressed rig under it.
Record Skater(const std::string& name, const std::string& tag, const CharacterLook& look,
              const Dress& d, bool sparkles, Record model) {
  // The id "skater" is what the player's AnimEvents component refers to.
  Record root(name);
  root.Id("skater").Tag(tag);
  // Kinematic and without gravity: the body takes part in physics, but its movement has to come
  // from code, not from forces.
  root.With(Component("Rigidbody", {{"mass", 60}, {"useGravity", false}, {"isKinematic", true}}));
  // The root itself is not scaled, only the model below it, so sizes on the root multiply by the
  // height themselves. At height 1.07 the capsule is 1.8 * 1.07 = 1.926 tall with its centre at
  // 0.963, which keeps its foot at 0.
  root.With(Component("CapsuleCollider", {{"center", Vec({0, 0.9f * look.height, 0})},
                                          {"radius", 0.35f},
                                          {"height", 1.8f * look.height}}));
  root.With(Component("BlobShadow", {{"radius", 0.45f}, {"opacity", 0.45f}, {"fadeHeight", 8}}));
  if (look.height != 1.0f) model.Scale(glm::vec3(look.height));
  // Index 0 is the rig's first bone; the others follow through the recursion in BoneRecord, so
  // only bones whose path leads back to that one appear in the model.
  model.Child(BoneRecord(0, look, d, sparkles));
  return root.Child(model);
}

}  // namespace

const std::vector<CharacterLook>& Characters() {
  // Built on the first call and kept for the program's run, so the returned reference stays valid.
  // The values follow the field order of CharacterLook and SkinLook, and a new field in the middle
  // would shift them. A skin's closing `true` turns on its crystals. Its name also serves as file
  // and material name, so it must be unique.
  static const std::vector<CharacterLook> characters = {
      {"Mia",
       Cut::Dress,
       Hair::Bun,
       1.0f,
       1.0f,
       Rgb(0.96f, 0.78f, 0.66f),
       Rgb(0.36f, 0.22f, 0.13f),
       {{"Mia 0", Rgb(0.12f, 0.17f, 0.42f), Rgb(0.85f, 0.88f, 0.95f), Rgb(0.93f, 0.8f, 0.72f)},
        {"Mia 1", Rgb(0.72f, 0.07f, 0.14f), Rgb(0.98f, 0.8f, 0.35f), Rgb(0.93f, 0.8f, 0.72f)},
        {"Mia 2", Rgb(0.55f, 0.82f, 0.96f), Rgb(1.0f, 1.0f, 1.0f), Rgb(0.9f, 0.85f, 0.85f), true}}},
      {"Leo",
       Cut::Suit,
       Hair::Short,
       1.07f,
       1.18f,
       Rgb(0.86f, 0.64f, 0.5f),
       Rgb(0.12f, 0.09f, 0.07f),
       {{"Leo 0", Rgb(0.08f, 0.08f, 0.1f), Rgb(0.75f, 0.75f, 0.8f), Rgb(0.1f, 0.1f, 0.12f)},
        {"Leo 1", Rgb(0.12f, 0.1f, 0.09f), Rgb(0.95f, 0.74f, 0.22f), Rgb(0.1f, 0.08f, 0.06f), true},
        {"Leo 2", Rgb(0.42f, 0.45f, 0.52f), Rgb(1.0f, 0.9f, 0.2f), Rgb(0.2f, 0.22f, 0.27f)}}},
      {"Yuna",
       Cut::Flowing,
       Hair::Ponytail,
       0.96f,
       0.95f,
       Rgb(0.98f, 0.84f, 0.74f),
       Rgb(0.06f, 0.05f, 0.08f),
       {{"Yuna 0", Rgb(0.7f, 0.58f, 0.9f), Rgb(0.95f, 0.92f, 1.0f), Rgb(0.95f, 0.84f, 0.8f)},
        {"Yuna 1", Rgb(0.98f, 0.66f, 0.78f), Rgb(1.0f, 0.95f, 0.97f), Rgb(0.95f, 0.84f, 0.8f)},
        {"Yuna 2", Rgb(0.08f, 0.08f, 0.26f), Rgb(0.98f, 0.95f, 0.7f), Rgb(0.12f, 0.12f, 0.25f),
         true}}},
  };
  return characters;
}

const CharacterLook& PartnerLook() {
  // BuildPartner reads skins[0], so this list needs at least one entry. The skin's name gives the
  // partner's costume materials their names.
  static const CharacterLook partner = {
      "Partner",
      Cut::Suit,
      Hair::Short,
      1.1f,
      1.22f,
      Rgb(0.9f, 0.7f, 0.56f),
      Rgb(0.55f, 0.36f, 0.18f),
      {{"Partner", Rgb(0.94f, 0.95f, 0.98f), Rgb(0.2f, 0.45f, 0.85f), Rgb(0.14f, 0.18f, 0.32f)}}};
  return partner;
}

Json BuildPlayer(const CharacterLook& look, const SkinLook& skin) {
  const Dress d = DressOf(look, skin);
  Record model("Model");
  // Animator and AnimEvents sit on this record, so "model" in the fields below and in
  // PlayerModelRef means this one. An id and the references to it have to be renamed together.
  model.Id("model")
      .With(Component("Animator", {{"controller", std::string(kClipFolder) + "/Player Controller"},
                                   {"speed", 1.0f}}))
      .With(Component("AnimEvents", {{"player", "skater"}}))
      .With(Component("PlayerModelRef", {{"anim", "model"},
                                         {"endTrailVFX", "endTrail"},
                                         {"animEvents", "model"},
                                         {"hipsParent", BoneId("Hips")}}));
  // The end trail rides the model so it follows the final jump's flight.
  model.Child(Record("End Trail").Id("endTrail").At({0, 0.15f, -0.1f}).Inactive().With(Trail()));
  // The model already has its components and the end trail at this point; Skater only adds the
  // scale and the bones.
  Record root = Skater(skin.name, "Player", look, d, skin.sparkles, model);

  // The quoted names in these fields are ids of the records added further down. The camera list is
  // ordered: follow, wide, side, front. The first and the last animation event share one spray, so
  // three sprays serve four events.
  root.With(Component(
      "Player", {{"fallDuration", 1.25f},
                 {"maxSpeed", 20.0f},
                 {"accelRate", 7.5f},
                 {"partnerPoint", "partnerPoint"},
                 {"partnerEndPointStart", "partnerEndStart"},
                 {"partnerEndPointEnd", "partnerEndEnd"},
                 {"partnerCoupleMovePoint", "coupleMovePoint"},
                 {"partnerCoupleSequenceBeginPoint", "coupleBeginPoint"},
                 {"cameraPositions",
                  Json::array({"cameraFollow", "cameraWide", "cameraSide", "cameraFront"})},
                 {"hipsGrabTarget", "hipsGrabTarget"},
                 {"throwJumpHeight", 11.0f},
                 {"throwJumpDuration", 1.55f},
                 {"finalJumpPeriod", 3.0f},
                 {"jumpHeightMultiplier", 0.3f},
                 // In the order of the clips' event indices: take-off, landing, spin
                 // entry, crouch drop.
                 {"animationEvents", Json::array({{{"play", Json::array({"takeOffSpray"})}},
                                                  {{"play", Json::array({"landingSpray"})}},
                                                  {{"play", Json::array({"spinSpray"})}},
                                                  {{"play", Json::array({"takeOffSpray"})}}})},
                 {"cameraFlashVFX", "cameraFlash"},
                 {"auraVFX", "aura"},
                 {"endSequenceVFXs", "endSequence"}}));
  // Camera anchors: behind and above for the run, and the views the camera triggers cut to.
  root.Child(Record("Camera Follow").Id("cameraFollow").At({1.0f, 3.5f, -6.4f}).Euler({16, 0, 0}));
  // Pulled back and up for couples sections, and looking down only a little: the camera lags
  // a throw's rise by most of the throw's height, so a steeper look would lose the skater off
  // the top of the screen.
  root.Child(Record("Camera Wide").Id("cameraWide").At({1.5f, 8.0f, -13.0f}).Euler({9, 0, 0}));
  // Placed to the left and behind, and turned 30 degrees towards the skater: over the 6 units to
  // the root the view moves 3.46 sideways, from x = -4 to about -0.54.
  root.Child(Record("Camera Side").Id("cameraSide").At({-4.0f, 3.0f, -6.0f}).Euler({12, 30, 0}));
  // Stands 7.5 ahead of the skater, so it needs the half turn to look back.
  root.Child(Record("Camera Front").Id("cameraFront").At({0, 2.6f, 7.5f}).Euler({10, 180, 0}));
  // Where the partner skates, holds and finishes, relative to the player.
  root.Child(Record("Partner Point").Id("partnerPoint").At({3.0f, 0, 0}));
  // Close enough to hold the player: 0.62 to the side and 0.3 behind, against 3.0 to the side at
  // the ordinary partner point.
  root.Child(Record("Partner Couple Move Point").Id("coupleMovePoint").At({0.62f, 0, -0.3f}));
  root.Child(
      Record("Partner Couple Sequence Begin Point").Id("coupleBeginPoint").At({1.5f, 0, -2.0f}));
  root.Child(Record("Partner End Point Start").Id("partnerEndStart").At({3.0f, 0, 1.5f}));
  root.Child(Record("Partner End Point End").Id("partnerEndEnd").At({1.4f, 0, 8.0f}));
  // The partner, behind the right shoulder so both stay in view, holds the right hip.
  root.Child(
      Record("Hips Grab Target").Id("hipsGrabTarget").At({0.12f, 1.08f * look.height, -0.06f}));
  // Ice chips thrown up at a take-off, a landing, a spin's entry and a crouch's drop.
  root.Child(Record("Take-off Spray").Id("takeOffSpray").At({0, 0.05f, 0}).With(Spray(18)));
  // The strongest of the three sprays, with 30 chips against 18 and 24, and set 0.2 behind the
  // root's origin.
  root.Child(Record("Landing Spray").Id("landingSpray").At({0, 0.05f, -0.2f}).With(Spray(30)));
  root.Child(Record("Spin Spray").Id("spinSpray").At({0, 0.05f, 0}).With(Spray(24)));
  // Waits to be played, as its last argument is false. The Player component reaches it through the
  // id "cameraFlash".
  root.Child(
      Record("Camera Flash")
          .Id("cameraFlash")
          .At({0, 1.2f, 0.4f})
          .With(Sparks(30, {1.0f, 1.0f, 0.92f, 1.0f}, {0.8f, 0.92f, 1.0f, 1.0f}, 7.0f, false)));
  // The particle burst and the Animator share one record, so the scale pulse of the Aura
  // Controller acts on the record that emits the particles.
  root.Child(Record("Aura")
                 .Id("aura")
                 .At({0, 0.9f, 0})
                 .With(Sparks(40, {1.0f, 0.85f, 0.4f, 1.0f}, {1.0f, 0.6f, 0.9f, 1.0f}, 3.0f, false))
                 .With(Component("Animator",
                                 {{"controller", std::string(kClipFolder) + "/Aura Controller"},
                                  {"speed", 1.0f}})));
  // The group starts inactive while its two confetti bursts play on awake, so switching the group
  // on sets off both together. With speed 9 the pieces leave at 4.5 to 9.
  root.Child(Record("End Sequence")
                 .Id("endSequence")
                 .Inactive()
                 .Child(Record("Confetti Left")
                            .At({-2.5f, 0.5f, 2.0f})
                            .With(Sparks(60, {1.0f, 0.4f, 0.6f, 1.0f}, {0.4f, 0.8f, 1.0f, 1.0f},
                                         9.0f, true)))
                 .Child(Record("Confetti Right")
                            .At({2.5f, 0.5f, 2.0f})
                            .With(Sparks(60, {1.0f, 0.9f, 0.3f, 1.0f}, {0.6f, 1.0f, 0.6f, 1.0f},
                                         9.0f, true))));
  return root.json();
}

Json BuildPartner() {
  const CharacterLook& look = PartnerLook();
  const Dress d = DressOf(look, look.skins[0]);
  Record model("Model");
  model.Id("model").With(Component(
      "Animator",
      {{"controller", std::string(kClipFolder) + "/Partner Controller"}, {"speed", 1.0f}}));
  // One solver per arm, running from upper arm through forearm to hand. The weight starts at 0, so
  // the clips alone move the arms until something raises it. The effector names must match the
  // list in the Partner component below.
  for (const char* side : {"L", "R"}) {
    const std::string s = side;
    model.With(Component("TwoBoneIK", {{"upper", BoneId("Arm_" + s)},
                                       {"lower", BoneId("Forearm_" + s)},
                                       {"end", BoneId("Hand_" + s)},
                                       {"effector", s == "L" ? "LeftHand" : "RightHand"},
                                       {"weight", 0.0f}}));
  }
  // Sits on the model beside the two solvers; the Partner component's "grabSystem" names this
  // record.
  model.With(Component("IKInteraction"));
  // The partner shares the player's clips; its events have no player to reach and end here.
  model.With(Component("AnimEvents"));
  // Crystals are switched off here by the fixed `false`, whatever the partner's skin says.
  Record root = Skater("Partner", "Partner", look, d, false, model);
  // Fall duration, top speed and acceleration equal the player's values in BuildPlayer. Changing
  // them on one side only would let the pair drift apart on the ice.
  root.With(Component("Partner", {{"anim", "model"},
                                  {"fallDuration", 1.25f},
                                  {"maxSpeed", 20.0f},
                                  {"accelRate", 7.5f},
                                  {"grabSystem", "model"},
                                  {"effectors", Json::array({"LeftHand", "RightHand"})}}));
  return root.json();
}

}  // namespace skatertool

/*
 * Builds the record trees and component JSON that a stage is assembled from: its root, sun,
 * landing pads, pickups and scenery. Backdrop has to run before StageRoot, because it appends the
 * ids of what it places to the Scenery that StageRoot then puts into the StageBG component. Parts
 * refer to one another by id strings such as "sun" or "end1", so an id given in one function must
 * match the reference written in another. Placement draws come from the Dice passed in, whose
 * state advances with each draw, so adding or removing one shifts the scenery generated after it.
 */
#include "tools/stagebuilder/StageParts.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "tools/stagebuilder/DocumentText.h"
#include "tools/stagebuilder/PadLabels.h"

namespace stagetool::parts {
namespace {

// Labels lie flat on the pads, just above them, drawn long along the track as road markings
// are, so that seen from the low camera they read upright and their texture stays sharp.
constexpr float kLabelHeight = 0.075f;
constexpr float kLabelWidth = 4.4f;
constexpr float kLabelLength = 3.6f;

// Values other than 2 and 3, zero included, come out as Linear.
const char* FogModeName(int mode) {
  return mode == 2 ? "Exponential" : mode == 3 ? "ExponentialSquared" : "Linear";
}

}  // namespace

// Folds the seed in byte by byte, so the order of its characters counts. Without the cast, bytes
// above 127 would sign-extend where char is signed, and the same name would seed differently
// there.
Dice::Dice(const std::string& seed) : state_(1469598103934665603ull) {
  for (const char c : seed)
    state_ = (state_ ^ static_cast<unsigned char>(c)) * 1099511628211ull;
}

float Dice::Value() {
  // xorshift64*: plenty for placing trees.
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  // The product goes only into the result; the state carried to the next call is the unmultiplied
  // one.
  const uint64_t out = state_ * 2685821657736338717ull;
  // Keeps the top 24 bits, which a float holds exactly: the largest result is 16777215 / 16777216,
  // so rounding can't reach 1.
  return static_cast<float>(out >> 40) / static_cast<float>(1u << 24);
}

// Pads to two digits but never cuts: 7 gives "07", 100 stays "100".
std::string Number2(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

std::string MoveName(Move move) {
  switch (move) {
    case Move::Spin:
      return "Spin";
    case Move::Jump:
      return "Jump";
    case Move::Crouch:
      return "Crouch";
  }
  // Reached by a Move value that has no case above.
  return "Move";
}

Record StageRoot(const StageDescription& stage, const Look& look, const Scenery& scenery,
                 const Json& fields) {
  // These ids must match the ones EndPoints gives its pads; both count from 1.
  Json endPoints = Json::array();
  for (int i = 0; i < stage.endPoints; ++i)
    endPoints.push_back("end" + std::to_string(i + 1));
  // The order of assignment sets who wins: `fields` may replace the two entries here, while the
  // keys assigned after the loop replace whatever `fields` held for them.
  Json all = {{"environmentConfig", "Environments/" + stage.environment},
              {"hasOnboarding", stage.onboarding}};
  for (const auto& [key, value] : fields.items())
    all[key] = value;
  all["endPoints"] = endPoints;
  all["playerSpawn"] = "spawn";
  all["finishLine"] = "finish";
  all["stageBg"] = "stageBg";
  all["lightingChanger"] = "lightingChanger";
  Record root(stage.name);
  root.With(Component("Stage", std::move(all)))
      .With(StageBgComponent(scenery, stage.environment))
      .With(LightingComponent(look, stage.environment))
      .Child(Sun(look));
  return root;
}

// The light carries the id "sun", which LightingComponent names as its directionalLight. Both take
// their colour from look.sunColor.
Record Sun(const Look& look) {
  return Record("Sun")
      .Euler(look.sunEuler)
      .With(Component("Light",
                      {{"color", Color(look.sunColor)}, {"intensity", Round(look.sunIntensity)}},
                      "sun"));
}

// `buildings` holds the ids of houses and towers, `quads` those of mountains and hills, so each
// group is listed beside its own material of the environment's folder.
Json StageBgComponent(const Scenery& scenery, const std::string& environment) {
  const std::string folder = "Environments/" + environment + "/";
  return Component("StageBG",
                   {{"bgBuildings", scenery.buildings},
                    {"buildingsColor", folder + "Buildings"},
                    {"bgQuads", scenery.quads},
                    {"quadsMaterials", folder + "Backdrop"}},
                   "stageBg");
}

// The equator colour is given twice, as the plain ambient light and as the middle band of the
// three-colour ambient.
Json LightingComponent(const Look& look, const std::string& environment) {
  return Component("LightingChanger",
                   {{"useSkyboxSettings", true},
                    {"skyboxMaterial", "Environments/" + environment + "/Sky"},
                    {"useEnvironmentSettings", true},
                    {"ambientLightColor", Color(look.ambientEquator)},
                    {"ambientSkyColor", Color(look.ambientSky)},
                    {"ambientEquatorColor", Color(look.ambientEquator)},
                    {"ambientGroundColor", Color(look.ambientGround)},
                    {"ambientMode", "Trilight"},
                    {"useFog", true},
                    {"fogColor", Color(look.fogColor)},
                    {"fogStartDistance", Round(look.fogStart)},
                    {"fogEndDistance", Round(look.fogEnd)},
                    {"fogMode", FogModeName(look.fogMode)},
                    {"fogDensity", Round(look.fogDensity)},
                    {"useLightSettings", true},
                    {"directionalLight", "sun"},
                    {"directionalLightColor", Color(look.sunColor)}},
                   "lightingChanger");
}

// Pad i stands at first + step * i, so a step of 7 along z puts x4 21 units past x1. Pads numbered
// above kPadLabels share the last label's material, while their names and ids count on.
Record EndPoints(int count, const glm::vec3& first, const glm::vec3& step, float yaw) {
  Record row("End Points");
  for (int i = 0; i < count; ++i) {
    // Colours climb with the multiplier: the far pads are the prize.
    const int tier = i < 2 ? 1 : i < 4 ? 2 : i < 7 ? 3 : 4;
    Record pad =
        Record::Instance(std::string(kModels) + "Landing Pad", "x" + std::to_string(i + 1));
    pad.Id("end" + std::to_string(i + 1))
        .At(first + step * static_cast<float>(i))
        .Euler({0.0f, yaw, 0.0f})
        .Override("MeshRenderer", {{"materials", Json::array({std::string(kMaterials) + "Pad " +
                                                              std::to_string(tier)})}});
    // The number as one textured quad on the pad, drawn from the game's own face.
    pad.Child(Record("Label")
                  .At({0.0f, kLabelHeight, 0.0f})
                  .With(Renderer(Shape("Plane", {{"size", Vec({kLabelWidth, 1.0f, kLabelLength})},
                                                 {"rings", 1}}),
                                 padlabels::MaterialPath(std::min(i + 1, padlabels::kPadLabels)))));
    row.Child(pad);
  }
  return row;
}

Record Gem(const std::string& name, const glm::vec3& at) {
  return Record::Instance(std::string(kModels) + "Gem", name).At(at);
}

void AddMelons(Record& obstacle, int count) {
  for (int i = 0; i < count; ++i) {
    // Stands run backwards along the obstacle's z, 0.9 apart: three of them are at 0, -0.9 and
    // -1.8. Each melon's origin is 0.66 above its stand's, at y 1.06.
    const glm::vec3 stand(-2.3f, 0.4f, -0.9f * static_cast<float>(i));
    obstacle.Child(Record::Instance(std::string(kModels) + "Melon Stand",
                                    "Melon Stand " + std::to_string(i + 1))
                       .At(stand));
    obstacle.Child(
        Record::Instance(std::string(kModels) + "Melon", "Melon " + std::to_string(i + 1))
            .At(stand + glm::vec3(0.0f, 0.66f, 0.0f)));
  }
}

Record Backdrop(const Look& look, const Ground& ground, Dice& dice, Scenery& scenery) {
  Record backdrop("Backdrop");
  // Turns a density per 100 units into a whole number: 2.5 on a length of 300 is 7.5, which rounds
  // to 8. At zero the loops below don't run, so their division by n isn't reached.
  const auto count = [&](float perHundred) {
    return static_cast<int>(std::round(perHundred * ground.length / 100.0f));
  };
  // Uses one draw for the distance outward from the inner edge. Callers set y themselves
  // afterwards.
  const auto spot = [&](float u, float from, float to) {
    return ground.edge(u) + ground.outward(u) * dice.Range(from, to);
  };
  Record mountains("Mountains");
  for (int i = 0, n = count(look.mountains); i < n; ++i) {
    // Splits the band into n equal slots and places one mountain at random within each, which
    // keeps them spread out. With n = 4, i = 2 and a draw of 0.5, u is 0.625.
    const float u = (static_cast<float>(i) + dice.Value()) / static_cast<float>(n);
    const float height = dice.Range(28.0f, 55.0f);
    const float radius = height * dice.Range(0.9f, 1.3f);
    glm::vec3 at = spot(u, 70.0f, 120.0f);
    // For a cone centred on its origin this sinks the base 2 units below ground: height 40 gives a
    // centre at 18.
    at.y = height * 0.5f - 2.0f;
    const std::string id = "mountain" + std::to_string(i + 1);
    mountains.Child(
        Record("Mountain " + Number2(i + 1))
            .Id(id)
            .At(at)
            .Euler({0.0f, dice.Range(0.0f, 360.0f), 0.0f})
            .Scale({radius, height, radius})
            .With(Renderer(Shape("Cone", {{"radius", 1}, {"height", 1}, {"segments", 7}}),
                           std::string(kMaterials) + "Snow")));
    scenery.quads.push_back(id);
    // A snow cap of its own, so the peaks stay white in every look.
    mountains.Child(
        Record("Cap " + Number2(i + 1))
            .At(at + glm::vec3(0.0f, height * 0.32f, 0.0f))
            .Scale({radius * 0.36f, height * 0.36f, radius * 0.36f})
            .With(Renderer(Shape("Cone", {{"radius", 1}, {"height", 1}, {"segments", 7}}),
                           std::string(kMaterials) + "Snow")));
  }
  // Groups without children are left out of the document, here and below.
  if (mountains.HasChildren()) backdrop.Child(mountains);

  Record hills("Hills");
  for (int i = 0, n = count(look.hills); i < n; ++i) {
    const float u = (static_cast<float>(i) + dice.Value()) / static_cast<float>(n);
    glm::vec3 at = spot(u, 30.0f, 60.0f);
    const float width = dice.Range(22.0f, 40.0f);
    // The sphere has radius 1, so its scale is a half-height. A hill 30 wide reaches 9 to 13.5
    // from its centre at -3, leaving 6 to 10.5 above ground.
    at.y = -width * 0.1f;
    const std::string id = "hill" + std::to_string(i + 1);
    hills.Child(Record("Hill " + Number2(i + 1))
                    .Id(id)
                    .At(at)
                    .Scale({width, width * dice.Range(0.3f, 0.45f), width * 0.8f})
                    .With(Renderer(Shape("Sphere", {{"radius", 1}, {"segments", 16}, {"rings", 8}}),
                                   std::string(kMaterials) + "Snow")));
    scenery.quads.push_back(id);
  }
  if (hills.HasChildren()) backdrop.Child(hills);

  Record houses("Buildings");
  for (int i = 0, n = count(look.houses); i < n; ++i) {
    const float u = (static_cast<float>(i) + dice.Value()) / static_cast<float>(n);
    const glm::vec3 size(dice.Range(3.5f, 6.0f), dice.Range(3.0f, 5.0f), dice.Range(3.5f, 6.0f));
    glm::vec3 at = spot(u, 6.0f, 20.0f);
    at.y = size.y * 0.5f;
    const std::string id = "house" + std::to_string(i + 1);
    houses.Child(Record::Instance(std::string(kModels) + "House", "House " + Number2(i + 1))
                     .Id(id)
                     .At(at)
                     .Euler({0.0f, dice.Range(-20.0f, 20.0f), 0.0f})
                     .Scale(size));
    scenery.buildings.push_back(id);
  }
  // Towers go into the same "Buildings" record as the houses. Their numbering restarts at 1, and
  // the "tower" prefix keeps the ids distinct.
  for (int i = 0, n = count(look.towers); i < n; ++i) {
    const float u = (static_cast<float>(i) + dice.Value()) / static_cast<float>(n);
    const glm::vec3 size(dice.Range(6.0f, 10.0f), dice.Range(14.0f, 34.0f),
                         dice.Range(6.0f, 10.0f));
    glm::vec3 at = spot(u, 24.0f, 50.0f);
    at.y = size.y * 0.5f;
    const std::string id = "tower" + std::to_string(i + 1);
    houses.Child(Record("Tower " + Number2(i + 1))
                     .Id(id)
                     .At(at)
                     .Scale(size)
                     .With(Renderer(Shape("Box"), std::string(kMaterials) + "Board")));
    scenery.buildings.push_back(id);
  }
  if (houses.HasChildren()) backdrop.Child(houses);

  Record forest("Forest");
  for (int i = 0, n = count(look.pines); i < n; ++i) {
    // Pines fall anywhere along the band instead of one to a slot, so they can stand in clumps.
    // They get no ids and aren't listed for StageBG.
    const float u = dice.Value();
    glm::vec3 at = spot(u, 2.0f, 26.0f);
    at.y = 0.0f;
    // Size and position are rounded to tenths, so 1.2345 becomes 1.2.
    const float size = std::round(dice.Range(0.8f, 1.6f) * 10.0f) / 10.0f;
    forest.Child(Record::Instance(std::string(kModels) + "Pine", "Pine")
                     .At(glm::round(at * 10.0f) / 10.0f)
                     .Scale(glm::vec3(size)));
  }
  if (forest.HasChildren()) backdrop.Child(forest);
  return backdrop;
}

}  // namespace stagetool::parts

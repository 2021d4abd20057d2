#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "game/activities/StartZone.h"
#include "tools/stagebuilder/ObstacleSlots.h"
#include "tools/stagebuilder/StageBuilder.h"
#include "tools/stagebuilder/StageParts.h"

namespace stagetool {
namespace {

using namespace parts;

// The player skates x = 0, the partner x = 3 (the partner point of the skater templates).
constexpr float kPartnerLane = 3.0f;
constexpr float kLanesCentre = kPartnerLane * 0.5f;
// Distances along the track, in units (the skaters' top speed is 20 units a second).
constexpr float kStartZone = 14.0f;        // from an obstacle's start trigger to its body
constexpr float kOnboardingStop = 10.0f;   // where a taught move pauses, before the body
constexpr float kApproach = 20.0f;         // the partner's second of approach to the player
constexpr float kOnboardingDelay = 22.0f;  // 1.1 s of skating before a couples step is announced
constexpr float kEndPointLead = 46.0f;     // 1.5 s of skating on and the take-off, past the line
constexpr float kEndPointStep = 7.0f;
constexpr float kSnowfield = 900.0f;  // across, and beyond either end of the ice
// What the skaters and the game's configuration give a throw: top speed, the perfect window and
// the throw's duration.
constexpr float kSkaterSpeed = 20.0f;
constexpr float kPerfectReaction = 0.3f;
constexpr float kThrowJumpDuration = 1.55f;

// Both ends are included, and both are couples obstacles.
struct Section {
  size_t first;  // entries of the sequence
  size_t last;
};

// Runs of couples obstacles; rests between two of them stay inside the run.
std::vector<Section> CouplesSections(const std::vector<ObstacleEntry>& entries) {
  std::vector<Section> sections;
  // Couples, rest, couples, plain, couples gives the sections 0 to 2 and 4 to 4: the rest is
  // bridged, the plain obstacle breaks the run.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].rest || !entries[i].couples) continue;
    if (!sections.empty()) {
      bool joined = true;
      for (size_t k = sections.back().last + 1; k < i; ++k)
        joined = joined && entries[k].rest;
      if (joined && sections.back().last + 1 <= i) {
        sections.back().last = i;
        continue;
      }
    }
    sections.push_back({i, i});
  }
  return sections;
}

// The volume reaches from x = -3.5 to 6.5 and so spans both lanes. targetCollider must name the
// same id as the collider beside it.
Record CameraTrigger(const std::string& name, const std::string& id, float z, int target) {
  return Record(name)
      .At({kLanesCentre, 1.5f, z})
      .With(BoxCollider({10.0f, 3.0f, 1.0f}, true, glm::vec3(0.0f), id + "Volume"))
      .With(Component("CameraChangeTrigger", {{"partnerCanTrigger", false},
                                              {"targetCollider", id + "Volume"},
                                              {"postCameraTarget", target},
                                              {"duration", 1.5},
                                              {"delay", 0.25}}));
}

// Spans x from -1.3 to 1.3, so it covers the player's lane without reaching the partner's at x =
// 3.
Record OnboardingVolume(const std::string& name, float z, int index, bool partner,
                        const std::string& prefKey) {
  return Record(name)
      .At({0.0f, 1.0f, z})
      .With(BoxCollider({2.6f, 2.0f, 0.6f}, true))
      .With(Component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}}))
      .With(
          Component("OBTrigger", {{"index", index}, {"obPartner", partner}, {"prefKey", prefKey}}));
}

void AddGems(Record& gems, const GemPlacement& placement, float from, float to, bool thrown,
             int& counter) {
  const auto name = [&] { return "Gem " + Number2(++counter); };
  // Here `to` plays no part and the count is not cut down. With from = 60 and five gems they lie
  // from z = 58.4 to 77.6, and the middle one is highest, 9.9 up at z = 68.
  if (placement.pattern == GemPlacement::Pattern::Arc && thrown) {
    // Along the throw: up to the throw's height and down again, past the jump bar.
    const float launch = from - 8.0f;
    const float span = 32.0f;
    for (int i = 0; i < placement.count; ++i) {
      // The max keeps a single gem from dividing by zero.
      const float s = 0.2f + 0.6f * static_cast<float>(i) / std::max(1, placement.count - 1);
      gems.Child(
          Gem(name(), {0.0f, 0.9f + 9.0f * std::sin(glm::pi<float>() * s), launch + s * span}));
    }
    return;
  }
  // Rows, or low humps, in the clear stretch between one body and the next start zone.
  const float a = from + 3.0f;
  // A stretch too short for a row collapses to the point a instead of running backwards.
  const float b = std::max(a, to - kStartZone - 1.5f);
  // As many gems as fit at 1.8 apart, up to the count asked for, which std::clamp needs to be at
  // least 1. From 60 to 92, a is 63 and b is 76.5, so up to 8 fit.
  const int count = std::clamp(static_cast<int>((b - a) / 1.8f) + 1, 1, placement.count);
  for (int i = 0; i < count; ++i) {
    const float s = count == 1 ? 0.5f : static_cast<float>(i) / (count - 1);
    const float lift = placement.pattern == GemPlacement::Pattern::Arc
                           ? 0.7f * std::sin(glm::pi<float>() * s)
                           : 0.0f;
    gems.Child(Gem(name(), {0.0f, 0.9f + lift, a + (b - a) * s}));
  }
}

}  // namespace

float ThrowSpacing(float speed) {
  return throwtiming::Spacing(speed, kPerfectReaction, kThrowJumpDuration);
}

engine::Json BuildTrack(const StageDescription& stage, const Look& look) {
  const std::vector<ObstacleEntry>& entries = stage.obstacles;
  Dice dice(stage.name);

  // The obstacles' places come from the layout rule the holder carries.
  Record holder("Obstacles");
  holder.Id("obstacles")
      .With(
          Component("ObstacleLayout", {{"obstacleStart", Vec({0.0f, 0.0f, stage.obstacleStart})},
                                       {"obstacleOffset", Vec({0.0f, 0.0f, stage.obstacleGap})}}));
  const std::vector<float> z =
      ObstacleSlots(stage.obstacleStart, stage.obstacleGap, entries.size());
  const float finishZ =
      stage.obstacleStart + stage.obstacleGap * static_cast<float>(entries.size());
  const std::vector<Section> sections = CouplesSections(entries);

  // Partner-lane obstacles stay hidden while the partner holds the player.
  std::vector<bool> coupled(entries.size(), false);
  for (const Section& section : sections) {
    for (size_t i = section.first; i <= section.last; ++i)
      coupled[i] = true;
  }

  // After a throw the next obstacle must wait until the skater is down again.
  const float throwSpacing = ThrowSpacing(kSkaterSpeed);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].rest || !coupled[i]) continue;
    for (size_t k = i + 1; k < entries.size(); ++k) {
      if (entries[k].rest) continue;
      if (z[k] - z[i] < throwSpacing - 1e-3f) {
        const int rests = static_cast<int>(std::ceil(throwSpacing / stage.obstacleGap)) - 1 -
                          static_cast<int>(k - i - 1);
        throw DescriptionError(
            stage.file.generic_string() + ": /obstacles/" + std::to_string(k) + ": " +
            std::to_string(static_cast<int>(z[k] - z[i])) + " units after the throw at entry " +
            std::to_string(i) + ", the skater is still in the air; it needs " +
            std::to_string(static_cast<int>(std::ceil(throwSpacing))) + " (put " +
            std::to_string(rests) + " more rest" + (rests == 1 ? "" : "s") + " \"-\" in front)");
      }
      break;
    }
  }

  Record onboarding("Onboarding");
  int obstacleNumber = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const ObstacleEntry& entry = entries[i];
    if (entry.rest) {
      holder.Child(Record("Rest").At({0.0f, 0.0f, z[i]}));
      continue;
    }
    ++obstacleNumber;
    // In a couples section the partner holds the player just to the right, so the player's
    // obstacle there stands off to the left, clear of the partner's skates.
    Record obstacle = Record::Instance(
        std::string(kModels) + (coupled[i] ? "Track Obstacle Couples" : "Track Obstacle"),
        "Obstacle " + Number2(obstacleNumber));
    obstacle.At({0.0f, 0.0f, z[i]})
        .Override("Obstacle", {{"obstacleIndex", static_cast<int>(entry.move)},
                               {"showPartnerObstacle", !entry.solo && !coupled[i]},
                               {"postCameraTarget", entry.camera}});
    AddMelons(obstacle, entry.melons);
    holder.Child(obstacle);
    if (entry.onboarding) {
      const std::string step = entry.couples ? "PartnerThrow" : MoveName(entry.move);
      const float at =
          entry.couples ? z[i] - kOnboardingStop - kOnboardingDelay : z[i] - kOnboardingStop;
      onboarding.Child(
          OnboardingVolume("Teach " + step, at, static_cast<int>(entry.move), entry.couples, step));
    }
  }

  Record couples("Couples");
  Record cameras("Camera Changes");
  int sectionNumber = 0;
  for (const Section& section : sections) {
    ++sectionNumber;
    // Start right after the obstacle before the section (or the spawn), so the partner is
    // holding the player well before the first start zone of the section.
    float begin = 8.0f;
    for (size_t k = section.first; k-- > 0;) {
      if (!entries[k].rest) {
        begin = z[k] + 2.0f;
        break;
      }
    }
    const float lead = z[section.first] - kStartZone - (begin + kApproach);
    if (lead < 6.0f) {
      throw DescriptionError(stage.file.generic_string() + ": /obstacles/" +
                             std::to_string(section.first) +
                             ": the couples section starts too soon after the obstacle before it "
                             "(put a rest \"-\" in front)");
    }
    const float end = z[section.last] + 3.0f;
    const std::string n = std::to_string(sectionNumber);
    couples.Child(Record("Couples " + n + " Start")
                      .Tag("PartnerMove")
                      .At({kLanesCentre, 1.5f, begin})
                      .With(BoxCollider({10.0f, 3.0f, 1.0f}, true)));
    couples.Child(Record("Couples " + n + " End")
                      .Tag("PartnerMove")
                      .At({kLanesCentre, 1.5f, end})
                      .With(BoxCollider({10.0f, 3.0f, 1.0f}, true)));
    cameras.Child(CameraTrigger("Couples " + n + " Wide", "couplesWide" + n, begin + 1.0f, 1));
    cameras.Child(CameraTrigger("Couples " + n + " Back", "couplesBack" + n, end + 1.0f, 0));
  }

  Record gems("Gems");
  int gemNumber = 0;
  for (const GemPlacement& placement : stage.gems) {
    const float from = placement.after < 0 ? 0.0f : z[static_cast<size_t>(placement.after)];
    const float to = static_cast<size_t>(placement.after + 1) < z.size()
                         ? z[static_cast<size_t>(placement.after + 1)]
                         : finishZ;
    const bool thrown = placement.after >= 0 && coupled[static_cast<size_t>(placement.after)] &&
                        !entries[static_cast<size_t>(placement.after)].rest;
    AddGems(gems, placement, from, to, thrown, gemNumber);
  }

  const glm::vec3 firstPad(0.0f, 0.0f, finishZ + kEndPointLead);
  const float lastPadZ = firstPad.z + kEndPointStep * static_cast<float>(stage.endPoints - 1);
  const float iceStart = -30.0f;
  const float iceLength = lastPadZ + 40.0f - iceStart;
  const float iceMid = iceStart + iceLength * 0.5f;

  Record ice("Ice");
  ice.Child(
      Record("Surface")
          .At({kLanesCentre, 0.0f, iceMid})
          .With(Renderer(Shape("Plane", {{"size", Vec({16.0f, 1.0f, iceLength})}, {"rings", 48}}),
                         look.ice)));
  // Snow to the horizon on both sides: one quad the fog swallows, so no sky shows under the
  // scenery beyond the banks. The camera's far plane cuts it long before its edge.
  ice.Child(
      Record("Snowfield")
          .At({kLanesCentre, -0.12f, iceMid})
          .With(Renderer(Shape("Plane", {{"size", Vec({kSnowfield, 1.0f, iceLength + kSnowfield})},
                                         {"rings", 1}}),
                         look.snow)));
  // Under everything, so the melon pieces have something to land on.
  ice.Child(Record("Ground")
                .At({kLanesCentre, -0.5f, iceMid})
                .With(BoxCollider({80.0f, 1.0f, iceLength + 100.0f}, false)));
  for (const float x : {-1.5f, 1.5f, 4.5f}) {
    ice.Child(Record("Lane Line")
                  .At({x, 0.004f, iceMid})
                  .Scale({0.12f, 0.004f, iceLength})
                  .With(Renderer(Shape("Box"), std::string(kMaterials) + "Lane Line")));
  }
  for (const float x : {-9.5f, 12.5f}) {
    ice.Child(Record("Snowbank")
                  .At({x, 0.25f, iceMid})
                  .Scale({3.0f, 0.9f, iceLength})
                  .With(Renderer(Shape("Box"), look.snow)));
  }

  Record finish("Finish Line");
  finish.Id("finish")
      .Tag("Finish")
      .At({0.0f, 0.0f, finishZ})
      .With(BoxCollider({14.0f, 4.0f, 1.0f}, true, {kLanesCentre, 2.0f, 0.0f}))
      .Child(Record::Instance(std::string(kModels) + "Finish Arch", "Arch"));
  // Ten squares by two across both lanes, one textured quad.
  finish.Child(
      Record("Checkered Line")
          .At({kLanesCentre, 0.006f, 0.0f})
          .With(Renderer(Shape("Plane", {{"size", Vec({10.5f, 1.0f, 2.0f})}, {"rings", 1}}),
                         std::string(kMaterials) + "Checker")));

  // Scenery on both sides, from behind the spawn to past the last pad.
  const float zMin = -40.0f;
  const float zMax = lastPadZ + 60.0f;
  Ground ground;
  ground.edge = [=](float u) {
    const bool left = u < 0.5f;
    const float t = left ? u * 2.0f : (u - 0.5f) * 2.0f;
    return glm::vec3(left ? -12.0f : 15.0f, 0.0f, zMin + t * (zMax - zMin));
  };
  ground.outward = [](float u) { return glm::vec3(u < 0.5f ? -1.0f : 1.0f, 0.0f, 0.0f); };
  ground.length = 2.0f * (zMax - zMin);
  Scenery scenery;
  Record backdrop = Backdrop(look, ground, dice, scenery);
  if (look.floodlights) {
    Record lights("Floodlights");
    for (float lz = 20.0f; lz < zMax; lz += 70.0f) {
      lights.Child(Record::Instance(std::string(kModels) + "Floodlight", "Floodlight")
                       .At({-11.0f, 0.0f, lz}));
      lights.Child(Record::Instance(std::string(kModels) + "Floodlight", "Floodlight")
                       .At({14.0f, 0.0f, lz + 35.0f}));
    }
    backdrop.Child(lights);
  }
  if (look.snowfall) {
    Record snow("Snowfall");
    for (float sz = 20.0f; sz < lastPadZ; sz += 70.0f) {
      snow.Child(Record::Instance(std::string(kEffects) + "Snowfall", "Snowfall")
                     .At({kLanesCentre, 14.0f, sz}));
    }
    backdrop.Child(snow);
  }

  Record root = StageRoot(stage, look, scenery,
                          {{"obstacleHolder", "obstacles"}, {"tweenPositions", Json::array()}});
  root.Child(Record("Player Spawn").Id("spawn").At({0.0f, 0.0f, 0.0f})).Child(ice).Child(holder);
  if (gems.HasChildren()) root.Child(gems);
  if (couples.HasChildren()) root.Child(couples);
  if (cameras.HasChildren()) root.Child(cameras);
  if (onboarding.HasChildren()) root.Child(onboarding);
  root.Child(finish).Child(EndPoints(stage.endPoints, firstPad, {0.0f, 0.0f, kEndPointStep}, 0.0f));
  root.Child(backdrop);
  return root.json();
}

}  // namespace stagetool

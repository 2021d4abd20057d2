/*
 * Turns a rink description into a stage document: a closed lap, obstacles and gems placed by
 * distance along it, and rings of surroundings left open at +Z, where the landing pads lie.
 * BuildRink makes the lap from RinkPathPoints, places things on the sampled path, then adds the
 * arena and ties the parts together by id in the stage root. RinkZone and YawAlong take their
 * poses from that path, while the boards, stands and masts follow the radii alone. Random choices
 * share one Dice made from the stage name, so the order of draws is part of the result.
 */
#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/tween/CatmullRomPath.h"
#include "tools/stagebuilder/DocumentText.h"
#include "tools/stagebuilder/StageBuilder.h"
#include "tools/stagebuilder/StageParts.h"

namespace stagetool {
namespace {

using namespace parts;

// The skater's path tween samples each segment this finely (as the skaters build it).
constexpr int kPathResolution = 20;
constexpr float kBoardsOut = 6.0f;  // boards stand this far outside the path
// Boards nearer the gate's axis than this are left out, and the gate posts stand at exactly this
// distance, so the two stay flush.
constexpr float kGateHalfWidth = 6.5f;
constexpr float kEndPointLead = 30.0f;  // past the boards' gate
constexpr float kEndPointStep = 7.0f;
constexpr float kSinkDepth = 12.0f;

float Degrees(float radians) {
  return radians * 180.0f / glm::pi<float>();
}

// Angle 0 is +X and a quarter turn is +Z. The angle is the ellipse's parameter, so equal steps of
// it are not equal distances along the oval.
glm::vec3 OnOval(const glm::vec2& radii, float angle) {
  return {radii.x * std::cos(angle), 0.0f, radii.y * std::sin(angle)};
}

// Heading in degrees, 0 along +Z and 90 along +X, taken from the points half a unit ahead and
// behind. A whole lap is added behind so that a distance near 0 does not go negative, which counts
// on PointAtDistance accepting distances past one lap.
float YawAlong(const engine::tween::CatmullRomPath& path, float distance) {
  const glm::vec3 ahead = path.PointAtDistance(distance + 0.5f);
  const glm::vec3 behind = path.PointAtDistance(distance - 0.5f + path.Length());
  return Degrees(std::atan2(ahead.x - behind.x, ahead.z - behind.z));
}

// Rings of things round the oval at `out` beyond the path, leaving the gate at +Z open.
template <typename Place>
void AroundOval(const glm::vec2& radii, float out, float spacing, float gap, Place place) {
  const glm::vec2 ring = radii + glm::vec2(out);
  // Ramanujan's approximation of an ellipse's perimeter. Radii 36 by 24 with the boards 6 out give
  // a ring of 42 by 30, about 227.8 round.
  const float perimeter =
      glm::pi<float>() *
      (3.0f * (ring.x + ring.y) - std::sqrt((3.0f * ring.x + ring.y) * (ring.x + 3.0f * ring.y)));
  // Rounding down keeps the average spacing at or above the one asked for: 227.8 / 3.1 gives 73
  // places, before the gate takes its share.
  const int count = static_cast<int>(perimeter / spacing);
  for (int i = 0; i < count; ++i) {
    const float angle = 2.0f * glm::pi<float>() * (static_cast<float>(i) + 0.5f) / count;
    const glm::vec3 at = OnOval(ring, angle);
    // The test on z keeps the gap to the gate's side; without it the ring would open at -Z too.
    if (at.z > 0.0f && std::abs(at.x) < gap) continue;
    // The derivative of OnOval by the angle, so it points along the ring even where the ring is
    // not a circle.
    const glm::vec3 tangent(-ring.x * std::sin(angle), 0.0f, ring.y * std::cos(angle));
    // A quarter turn on from the tangent points local +Z away from the ice and lays local X along
    // the ring. At +Z the tangent's yaw is -90, so the yaw becomes 0, matching the unturned boards
    // of the gate.
    place(at, Degrees(std::atan2(tangent.x, tangent.z)) + 90.0f, angle);
  }
}

// Most of the crowd cheers or waves, each at a pace of its own so the stands never move in step;
// the rest just watch.
Json FanLoop(Dice& dice) {
  // One draw chooses the loop and a second sets the speed. Adding or dropping a draw here changes
  // every later fan and the backdrop, which use the same dice.
  const float pick = dice.Value();
  const char* loop = pick < 0.4f ? "Cheer" : pick < 0.75f ? "Wave" : "Watch";
  return {{"controller", std::string("Animation/Audience/") + loop + " Controller"},
          {"speed", Round(dice.Range(0.75f, 1.3f))}};
}

// Hockey-style lines under the skaters' oval, so the sheet reads as a rink and its sheen has
// something to run over: a red centre line, two blue lines and five circles.
Record Markings(const glm::vec2& ice) {
  // `ice` holds the half-lengths of the ice, and positions and sizes are shares of it, so the
  // markings grow with the rink.
  Record lines("Markings");
  // Full width of the ice at x, from x²/a² + z²/b² = 1. It needs |x| no greater than ice.x, or the
  // root is of a negative number.
  const auto across = [&](float x) {
    return 2.0f * ice.y * std::sqrt(1.0f - (x * x) / (ice.x * ice.x));
  };
  const auto line = [&](const std::string& name, float x, const char* material) {
    lines.Child(Record(name)
                    .At({x, 0.004f, 0.0f})
                    .Scale({0.45f, 0.004f, across(x) - 0.6f})
                    .With(Renderer(Shape("Box"), std::string(kMaterials) + material)));
  };
  line("Centre Line", 0.0f, "Rink Red");
  for (const float x : {-0.3f * ice.x, 0.3f * ice.x})
    line("Blue Line", x, "Rink Blue");
  const auto circle = [&](const std::string& name, const glm::vec3& at, float radius) {
    lines.Child(Record(name)
                    .At(at + glm::vec3(0.0f, 0.005f, 0.0f))
                    .With(Renderer(Shape("Ring", {{"radius", Round(radius)},
                                                  {"thickness", Round(radius - 0.32f)},
                                                  {"segments", 40}}),
                                   std::string(kMaterials) + "Rink Red")));
  };
  // Circle radii follow the short axis: with ice 30.5 deep, 4.88 in the centre and 3.66 for the
  // face-off circles.
  circle("Centre Circle", {0.0f, 0.0f, 0.0f}, 0.16f * ice.y);
  for (const float x : {-0.55f, 0.55f}) {
    for (const float z : {-0.36f, 0.36f})
      circle("Face-off Circle", {x * ice.x, 0.0f, z * ice.y}, 0.12f * ice.y);
  }
  return lines;
}

}  // namespace

std::vector<glm::vec3> RinkPathPoints(const StageDescription& stage) {
  // From the spawn point through the tween positions and back, evenly round the oval.
  const float startAngle = -glm::half_pi<float>();
  // Dividing the turn by points + 1 leaves the last point one step short of the spawn, so the
  // closed lap does not repeat it. Four tween positions give five points, 72 degrees apart,
  // starting at -Z.
  const int points = stage.tweenPositions;
  std::vector<glm::vec3> pathPoints;
  for (int i = 0; i <= points; ++i) {
    // Odd points are drawn in; a wobble of 0.2 puts them at 80% of the radii. The spawn, index 0,
    // stays on the full oval. With an even number of tween positions the last one does too, so two
    // outer points then meet at the seam.
    const float in = i % 2 == 1 ? 1.0f - stage.wobble : 1.0f;
    pathPoints.push_back(
        OnOval(stage.radii * in, startAngle + 2.0f * glm::pi<float>() * i / (points + 1)));
  }
  return pathPoints;
}

RinkZonePose RinkZone(const engine::tween::CatmullRomPath& path, float obstacleAt) {
  const float length = path.Length();
  // The lap is added first because fmod keeps the sign of its argument. On a lap of 200, an
  // obstacle at 4 has its zone at 198, not at -2.
  const float zoneAt = std::fmod(obstacleAt - kRinkStartZone + length, length);
  const glm::vec3 body = path.PointAtDistance(obstacleAt);
  const float bodyYaw = YawAlong(path, obstacleAt);
  // Raised by half the box's height, so the trigger stands on the ice instead of being half under
  // it.
  const glm::vec3 world =
      path.PointAtDistance(zoneAt) + glm::vec3(0.0f, kStartZoneSize.y * 0.5f, 0.0f);
  // Into the obstacle's own frame, which turns by its yaw about +Y.
  const float turn = glm::radians(bodyYaw);
  const glm::vec3 offset = world - body;
  RinkZonePose pose;
  // The inverse of the obstacle's turn. For one facing +X (yaw 90) with the zone 6 behind it, the
  // offset (-6, 1, 0) becomes (0, 1, -6): straight behind in its own frame.
  pose.local = {offset.x * std::cos(turn) - offset.z * std::sin(turn), offset.y,
                offset.x * std::sin(turn) + offset.z * std::cos(turn)};
  // Both yaws lie within ±180, so their difference is less than or equal to 360 either way and a
  // single correction is enough: 175 - (-175) = 350 becomes -10.
  pose.yaw = YawAlong(path, zoneAt) - bodyYaw;
  if (pose.yaw > 180.0f) pose.yaw -= 360.0f;
  if (pose.yaw < -180.0f) pose.yaw += 360.0f;
  return pose;
}

engine::Json BuildRink(const StageDescription& stage, const Look& look) {
  // The only source of chance in this function. Draws happen in building order, crowd before
  // backdrop, so moving those blocks changes stages whose descriptions did not.
  Dice dice(stage.name);
  const glm::vec2 radii = stage.radii;
  const int points = stage.tweenPositions;

  // The same points feed the sampled path and the tween positions written below, so obstacles
  // measured on the one stay on the line of the other.
  const std::vector<glm::vec3> pathPoints = RinkPathPoints(stage);
  const engine::tween::CatmullRomPath path(pathPoints, kPathResolution);
  const float length = path.Length();

  Record route("Path");
  Json tweenIds = Json::array();
  // Starts at 1 because point 0 is the spawn, which is added to the root on its own. The ids are
  // collected in lap order for the stage root.
  for (int i = 1; i <= points; ++i) {
    const std::string id = "tp" + std::to_string(i);
    route.Child(Record("Tween Position " + std::to_string(i))
                    .Id(id)
                    .At(pathPoints[static_cast<size_t>(i)]));
    tweenIds.push_back(id);
  }

  // Obstacles a gap apart along the first lap; the seventh opens the way to the finish.
  const size_t count = stage.obstacles.size();
  std::vector<float> at(count);
  for (size_t k = 0; k < count; ++k) {
    // On a lap of 200 with a gap of 20 the obstacles stand at 26, 46, 66 and so on, the seventh at
    // 146.
    at[k] = length * kRinkFirstObstacleShare + stage.obstacleGap * static_cast<float>(k);
  }
  // The gaps are positive, so the last obstacle is the farthest and checking it covers the rest.
  // The list must not be empty; ParseDescription refuses one that is.
  if (at.back() > length - 8.0f) {
    throw DescriptionError(stage.file.generic_string() +
                           ": /obstacleGap: the obstacles do not fit in one lap of " +
                           std::to_string(static_cast<int>(length)) + " units");
  }
  Record holder("Obstacles");
  holder.Id("obstacles");
  for (size_t k = 0; k < count; ++k) {
    const ObstacleEntry& entry = stage.obstacles[k];
    const std::string number = Number2(static_cast<int>(k + 1));
    Record obstacle =
        Record::Instance(std::string(kModels) + "Rink Obstacle", "Obstacle " + number);
    // The same id goes into the obstacle's override and onto the zone's collider, which links the
    // two.
    const std::string zoneId = "start" + number;
    obstacle.At(path.PointAtDistance(at[k]))
        .Euler({0.0f, YawAlong(path, at[k]), 0.0f})
        .Override("Obstacle", {{"obstacleIndex", static_cast<int>(entry.move)},
                               {"showPartnerObstacle", false},
                               {"playerObstacleStart", zoneId},
                               {"postCameraTarget", entry.camera}});
    // The zone becomes a child of the obstacle, hence the pose in the obstacle's frame. It also
    // goes along when the holder is sunk.
    const RinkZonePose zone = RinkZone(path, at[k]);
    obstacle.Child(Record("Player Start")
                       .Tag("ObstacleStart")
                       .At(zone.local)
                       .Euler({0.0f, zone.yaw, 0.0f})
                       .With(BoxCollider(kStartZoneSize, true, glm::vec3(0.0f), zoneId)));
    AddMelons(obstacle, entry.melons);
    holder.Child(obstacle);
  }

  Record gems("Gems");
  int gemNumber = 0;
  for (const GemPlacement& placement : stage.gems) {
    // The stretch runs from 3 past the obstacle before to 1.5 short of the next start zone.
    // Between obstacles at 26 and 46 that is 29 to 38.5. An `after` of -1 starts from the spawn,
    // and the last entry runs on to the end of the lap.
    const float from =
        (placement.after < 0 ? 0.0f : at[static_cast<size_t>(placement.after)]) + 3.0f;
    const float to = (static_cast<size_t>(placement.after + 1) < count
                          ? at[static_cast<size_t>(placement.after + 1)]
                          : length) -
                     kRinkStartZone - 1.5f;
    // Gems are at least 1.6 apart when there are several, so a short stretch gets fewer than
    // asked: 9.5 units hold 6 at most. One is placed even if there is no room; the count must be
    // at least 1 for the clamp to be valid.
    const int n = std::clamp(static_cast<int>((to - from) / 1.6f) + 1, 1, placement.count);
    for (int i = 0; i < n; ++i) {
      // A lone gem sits in the middle of the stretch, which also avoids dividing by zero.
      const float s = n == 1 ? 0.5f : static_cast<float>(i) / (n - 1);
      const float lift = placement.pattern == GemPlacement::Pattern::Arc
                             ? 0.7f * std::sin(glm::pi<float>() * s)
                             : 0.0f;
      glm::vec3 p = path.PointAtDistance(from + (to - from) * s);
      p.y = 0.9f + lift;
      gems.Child(Gem("Gem " + Number2(++gemNumber), p));
    }
  }

  // For radii 36 by 24 with 8 end points: the gate is at z 30, the first pad at 60 and the last at
  // 109.
  const float gateZ = radii.y + kBoardsOut;
  const glm::vec3 firstPad(0.0f, 0.0f, gateZ + kEndPointLead);
  const float lastPadZ = firstPad.z + kEndPointStep * static_cast<float>(stage.endPoints - 1);

  Record arena("Arena");
  // A cylinder of radius 1 scaled to an ellipse reaching half a unit beyond the boards. Markings
  // must be given the same half-lengths, or its lines miss the edge.
  arena.Child(
      Record("Ice")
          .At({0.0f, -0.05f, 0.0f})
          .Scale({radii.x + kBoardsOut + 0.5f, 1.0f, radii.y + kBoardsOut + 0.5f})
          .With(Renderer(Shape("Cylinder", {{"radius", 1}, {"height", 0.1}, {"segments", 48}}),
                         look.ice)));
  arena.Child(Markings(radii + glm::vec2(kBoardsOut + 0.5f)));
  // From 2 inside the gate, overlapping the ice, to 12 past the last pad: z 28 to 121 in the same
  // example.
  const float runwayLength = lastPadZ + 12.0f - (gateZ - 2.0f);
  arena.Child(Record("Runway")
                  .At({0.0f, 0.002f, gateZ - 2.0f + runwayLength * 0.5f})
                  .With(Renderer(
                      Shape("Plane", {{"size", Vec({16.0f, 1.0f, runwayLength})}, {"rings", 12}}),
                      look.ice)));
  arena.Child(
      Record("Snowfield")
          .At({0.0f, -0.08f, 0.0f})
          .With(Renderer(Shape("Plane", {{"size", Vec({900.0f, 1.0f, 900.0f})}, {"rings", 24}}),
                         look.snow)));
  // One flat collider for rink and runway alike, its top at y 0.
  arena.Child(
      Record("Ground").At({0.0f, -0.5f, 0.0f}).With(BoxCollider({600.0f, 1.0f, 600.0f}, false)));
  Record boards("Boards");
  AroundOval(radii, kBoardsOut, 3.1f, kGateHalfWidth, [&](const glm::vec3& p, float yaw, float) {
    boards.Child(
        Record::Instance(std::string(kModels) + "Board", "Board").At(p).Euler({0.0f, yaw, 0.0f}));
  });
  arena.Child(boards);

  // The stands: three tiers of benches behind the boards, fans here and there on them.
  Record stands("Stands");
  Record audience("Audience");
  for (int tier = 0; tier < 3; ++tier) {
    const float out = kBoardsOut + 2.5f + 1.6f * tier;
    const float height = 0.45f + 0.55f * tier;
    // The tiers stand 8.5, 10.1 and 11.7 out and are 0.45, 1.0 and 1.55 high. Their gap is 4 wider
    // each side than the boards', keeping the benches clear of the gate.
    AroundOval(radii, out, 6.0f, kGateHalfWidth + 4.0f, [&](const glm::vec3& p, float yaw, float) {
      stands.Child(Record::Instance(std::string(kModels) + "Bench", "Bench")
                       .At(p + glm::vec3(0.0f, height * 0.5f, 0.0f))
                       .Euler({0.0f, yaw, 0.0f})
                       .Scale({6.1f, height, 1.5f}));
      // Each fan gets a colour, and so a material, of its own: a few dozen keep the draws down.
      if (dice.Value() < 0.36f) {
        Record fan = Record::Instance(
            std::string(kModels) + (dice.Value() < 0.5f ? "Fan Warm" : "Fan Cool"), "Fan");
        // The ring's yaw points outward, so half a turn faces the fan to the ice.
        fan.At(p + glm::vec3(dice.Range(-0.8f, 0.8f), height, 0.0f))
            .Euler({0.0f, yaw + 180.0f, 0.0f})
            .Override("Animator", FanLoop(dice));
        audience.Child(fan);
      }
    });
  }
  arena.Child(stands).Child(audience);

  // The end structure: the boards across the gate and an arch, sunk into the ice at the end.
  Record gate("End Gate");
  // The parts below are placed relative to the gate's own origin, so moving this one object moves
  // the whole gate.
  gate.Id("gate").At({0.0f, 0.0f, gateZ});
  for (int i = 0; i < 4; ++i) {
    gate.Child(Record::Instance(std::string(kModels) + "Board", "Gate Board")
                   .At({-4.8f + 3.2f * i, 0.0f, 0.0f}));
  }
  for (const float x : {-kGateHalfWidth, kGateHalfWidth}) {
    gate.Child(Record("Gate Post")
                   .At({x, 2.2f, 0.0f})
                   .Scale({0.5f, 4.4f, 0.5f})
                   .With(Renderer(Shape("Box"), std::string(kMaterials) + "Gate")));
  }
  // The way out reads as a finish: a checkered band between pink rails.
  gate.Child(Record("Gate Banner")
                 .At({0.0f, 4.2f, 0.0f})
                 .With(Renderer(Shape("Box", {{"size", Vec({2.0f * kGateHalfWidth, 1.1f, 0.2f})}}),
                                std::string(kMaterials) + "Checker Band")));
  // The banner spans y 3.65 to 4.75 and the rails overlap its edges by 0.01, leaving no slit.
  for (const float y : {3.58f, 4.82f}) {
    gate.Child(Record("Gate Rail")
                   .At({0.0f, y, 0.0f})
                   .Scale({2.0f * kGateHalfWidth + 0.5f, 0.16f, 0.34f})
                   .With(Renderer(Shape("Box"), std::string(kMaterials) + "Banner")));
  }
  arena.Child(gate);
  // Straight below the closed gate. The upper rail tops out at 4.9, so a drop of 5.5 takes the
  // whole gate under the ice.
  arena.Child(Record("End Gate Open").Id("gateOpen").At({0.0f, -5.5f, gateZ}));
  // Deep enough that no trigger of a sunk obstacle reaches the ice the player glides over.
  arena.Child(Record("Obstacles Away").Id("obstaclesEnd").At({0.0f, -kSinkDepth, 0.0f}));

  if (look.floodlights) {
    // Masts behind the stands, all round but for the gate, leaning over the ice.
    AroundOval(radii, kBoardsOut + 9.0f, 42.0f, kGateHalfWidth + 8.0f,
               [&](const glm::vec3& p, float yaw, float) {
                 arena.Child(Record::Instance(std::string(kModels) + "Floodlight", "Floodlight")
                                 .At(p)
                                 .Euler({0.0f, yaw, 0.0f}));
               });
  }

  Record finish("Finish Line");
  // On the gate's axis, 8 inside the oval: z 16 for a half-length of 24.
  finish.Id("finish").Tag("Finish").At({0.0f, 0.0f, radii.y - 8.0f});
  finish.Child(Record("Checkered Line")
                   .At({0.0f, 0.006f, 0.0f})
                   .With(Renderer(Shape("Plane", {{"size", Vec({8.0f, 1.0f, 2.0f})}, {"rings", 1}}),
                                  std::string(kMaterials) + "Checker")));

  // Scenery round the arena beyond the stands, away from the runway.
  const glm::vec2 outer = radii + glm::vec2(kBoardsOut + 10.0f);
  Ground ground;
  // With an outer half-length of 52 this clears about 18 either side of the axis, against a runway
  // half-width of 8.
  const float window = 0.35f;  // radians kept clear either side of +Z
  // As u goes from 0 to 1 the point travels from one side of the window, round by -Z, to the
  // other.
  ground.edge = [=](float u) {
    const float angle =
        glm::half_pi<float>() + window + u * (2.0f * glm::pi<float>() - 2.0f * window);
    return OnOval(outer, angle);
  };
  ground.outward = [=](float u) {
    const float angle =
        glm::half_pi<float>() + window + u * (2.0f * glm::pi<float>() - 2.0f * window);
    // The ellipse's normal, from the gradient of its equation. The direction from the centre would
    // be square to the edge only on the axes or on a circle.
    return glm::normalize(glm::vec3(std::cos(angle) / outer.x, 0.0f, std::sin(angle) / outer.y));
  };
  // An estimate of the full outline, exact for a circle; the window is not taken off.
  ground.length = glm::pi<float>() * (outer.x + outer.y);
  Scenery scenery;
  Record backdrop = Backdrop(look, ground, dice, scenery);
  if (look.snowfall) {
    backdrop.Child(
        Record::Instance(std::string(kEffects) + "Snowfall", "Snowfall").At({0.0f, 14.0f, 0.0f}));
  }

  // The values are ids given to records above, so renaming one there means renaming it here.
  Record root = StageRoot(stage, look, scenery,
                          {{"endHolder", "gate"},
                           {"endHolderEndPos", "gateOpen"},
                           {"obstacleHolder", "obstacles"},
                           {"obstaclesEndPos", "obstaclesEnd"},
                           {"tweenPositions", tweenIds}});
  root.Child(Record("Player Spawn").Id("spawn").At(pathPoints.front()))
      .Child(route)
      .Child(arena)
      .Child(holder);
  // Without gems the holder is left out, so the document has no empty object.
  if (gems.HasChildren()) root.Child(gems);
  root.Child(finish).Child(EndPoints(stage.endPoints, firstPad, {0.0f, 0.0f, kEndPointStep}, 0.0f));
  root.Child(backdrop);
  return root.json();
}

}  // namespace stagetool

#include "tools/contentcheck/Fairness.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/CatmullRomPath.h"
#include "game/activities/Obstacle.h"
#include "game/activities/ObstacleLayout.h"
#include "game/activities/Stage.h"
#include "game/activities/StageTags.h"
#include "game/activities/StartZone.h"
#include "tools/contentcheck/Measure.h"

namespace contentcheck {
namespace {

// As the skater's path tween measures the rink's path.
constexpr int kPathResolution = 20;
// How finely the capsule goes along the way, and how far before an obstacle it starts looking.
constexpr float kStep = 0.2f;
constexpr float kLookBefore = 40.0f;
constexpr float kLookPast = 6.0f;
// Time left, after the move made at one obstacle, to press for the next in its perfect window.
constexpr float kMoveMargin = 0.1f;

struct Box {
  glm::mat4 world{1.0f};
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
};

struct Placed {
  const Obstacle* obstacle = nullptr;
  std::optional<Box> zone;
  std::optional<Box> body;
  float near = 0.0f;      // where along the way the obstacle stands
  float zoneAt = -1.0f;   // where the capsule first touches its zone; -1 never
  float bodyAt = -1.0f;   // where it first touches the body
  float clearest = 1e9f;  // the capsule's nearest pass by the zone, when it misses
  bool thrown = false;    // inside a couples section: a press there throws
};

// The way the skater goes: a point for each distance from the spawn point.
class Way {
 public:
  virtual ~Way() = default;
  virtual glm::vec3 At(float distance) const = 0;
  virtual float Length() const = 0;
  // Where along the way a point is nearest.
  float Nearest(const glm::vec3& point) const {
    float best = 0.0f;
    float bestDistance = 1e9f;
    for (float s = 0.0f; s <= Length(); s += 0.5f) {
      const glm::vec3 at = At(s);
      const float d = glm::length(glm::vec2(at.x - point.x, at.z - point.z));
      if (d < bestDistance) {
        bestDistance = d;
        best = s;
      }
    }
    return best;
  }
};

class Straight final : public Way {
 public:
  Straight(glm::vec3 from, float length) : from_(from), length_(length) {}
  glm::vec3 At(float distance) const override { return from_ + glm::vec3(0.0f, 0.0f, distance); }
  float Length() const override { return length_; }

 private:
  glm::vec3 from_;
  float length_;
};

class Round final : public Way {
 public:
  explicit Round(std::vector<glm::vec3> points) : path_(std::move(points), kPathResolution) {}
  glm::vec3 At(float distance) const override { return path_.PointAtDistance(distance); }
  float Length() const override { return path_.Length(); }

 private:
  engine::tween::CatmullRomPath path_;
};

std::optional<Box> BoxOf(const engine::BoxCollider* collider, const glm::mat4& correction) {
  if (collider == nullptr) return std::nullopt;
  return Box{correction * collider->transform()->LocalToWorldMatrix(), collider->center,
             collider->size};
}

const engine::BoxCollider* BodyOf(const engine::GameObject& object) {
  if (object.CompareTag(StageTags::Obstacle)) {
    if (const auto* box = object.GetComponent<engine::BoxCollider>()) return box;
  }
  for (size_t i = 0; i < object.transform()->ChildCount(); ++i) {
    if (const auto* found = BodyOf(*object.transform()->GetChild(i)->gameObject())) return found;
  }
  return nullptr;
}

// The game lays a holder's obstacles out when the stage starts; the template's own places may
// differ. What moves each obstacle from its template place to its laid-out one.
glm::mat4 LayoutCorrection(const engine::Transform& obstacle) {
  const engine::Transform* holder = obstacle.parent();
  const ObstacleLayout* layout =
      holder != nullptr ? holder->GetComponent<ObstacleLayout>() : nullptr;
  if (layout == nullptr) return glm::mat4(1.0f);
  std::vector<bool> bypassed;
  size_t mine = 0;
  for (size_t i = 0; i < holder->ChildCount(); ++i) {
    if (holder->GetChild(i) == &obstacle) mine = i;
    bypassed.push_back(holder->GetChild(i)->GetComponent<ObstacleLayoutBypass>() != nullptr);
  }
  const auto laid =
      ObstacleLayout::LayoutPositions(layout->obstacleStart, layout->obstacleOffset, bypassed);
  if (!laid[mine]) return glm::mat4(1.0f);
  // The holder goes to the world origin, the obstacle to its laid place within it.
  const glm::vec3 shift = *laid[mine] - obstacle.position();
  return glm::translate(glm::mat4(1.0f), shift);
}

startzone::Capsule CapsuleAt(const Skater& skater, const glm::vec3& feet) {
  const float along = std::max(skater.height * 0.5f - skater.radius, 0.0f);
  const glm::vec3 centre = feet + glm::vec3(0.0f, skater.centreY, 0.0f);
  return {centre - glm::vec3(0.0f, along, 0.0f), centre + glm::vec3(0.0f, along, 0.0f),
          skater.radius};
}

float Clearance(const Skater& skater, const Way& way, float distance, const Box& box) {
  return startzone::Clearance(CapsuleAt(skater, way.At(distance)), box.world, box.center, box.size);
}

// Couples sections of a track: from each "PartnerMove" trigger to the next, in pairs along +Z.
std::vector<std::pair<float, float>> CouplesSections(const engine::GameObject& root) {
  std::vector<float> z;
  const std::function<void(const engine::GameObject&)> walk = [&](const engine::GameObject& o) {
    if (o.CompareTag(StageTags::PartnerMove)) z.push_back(o.transform()->position().z);
    for (size_t i = 0; i < o.transform()->ChildCount(); ++i)
      walk(*o.transform()->GetChild(i)->gameObject());
  };
  walk(root);
  std::sort(z.begin(), z.end());
  std::vector<std::pair<float, float>> sections;
  for (size_t i = 0; i + 1 < z.size(); i += 2)
    sections.emplace_back(z[i], z[i + 1]);
  return sections;
}

}  // namespace

void CheckFairness(const std::string& file, const engine::GameObject& root,
                   LevelDatabase::LevelType kind, const Skater& skater,
                   const std::function<std::string(const engine::GameObject*)>& pointerOf,
                   std::vector<std::string>& faults) {
  const Stage* stage = root.GetComponent<Stage>();
  if (stage == nullptr || stage->PlayerSpawn() == nullptr) return;  // faulted elsewhere
  const glm::vec3 spawn = stage->PlayerSpawn()->position();
  std::unique_ptr<Way> way;
  float speed = skater.trackSpeed;
  if (kind == LevelDatabase::LevelType::Rink) {
    std::vector<glm::vec3> points{spawn};
    for (const auto& point : stage->TweenPositions())
      if (point) points.push_back(point->position());
    if (points.size() < 3) return;  // faulted elsewhere
    way = std::make_unique<Round>(points);
    speed =
        way->Length() / (static_cast<float>(points.size() - 1) * skater.secondsPerTweenPosition);
  } else {
    const float end = stage->FinishLine() != nullptr ? stage->FinishLine()->position().z : spawn.z;
    way = std::make_unique<Straight>(spawn, std::max(end - spawn.z, 0.0f) + kLookPast);
  }

  std::vector<Placed> placed;
  std::vector<const Obstacle*> obstacles;
  const std::function<void(const engine::GameObject&)> collect = [&](const engine::GameObject& o) {
    if (const auto* obstacle = o.GetComponent<Obstacle>()) obstacles.push_back(obstacle);
    for (size_t i = 0; i < o.transform()->ChildCount(); ++i)
      collect(*o.transform()->GetChild(i)->gameObject());
  };
  collect(root);
  const auto sections = CouplesSections(root);
  for (const Obstacle* obstacle : obstacles) {
    Placed p;
    p.obstacle = obstacle;
    const glm::mat4 correction = LayoutCorrection(*obstacle->transform());
    p.zone = BoxOf(dynamic_cast<const engine::BoxCollider*>(obstacle->playerObstacleStart.Get()),
                   correction);
    p.body = BoxOf(BodyOf(*obstacle->gameObject()), correction);
    if (!p.zone || !p.body) continue;  // faulted elsewhere
    const glm::vec3 at = glm::vec3(correction * glm::vec4(obstacle->transform()->position(), 1.0f));
    p.near = kind == LevelDatabase::LevelType::Rink ? way->Nearest(at) : at.z - spawn.z;
    for (const auto& [from, to] : sections)
      p.thrown = p.thrown || (at.z >= from && at.z <= to);
    placed.push_back(p);
  }
  std::sort(placed.begin(), placed.end(),
            [](const Placed& a, const Placed& b) { return a.near < b.near; });

  for (Placed& p : placed) {
    const float from = std::max(p.near - kLookBefore, 0.0f);
    const float to = std::min(p.near + kLookPast, way->Length());
    // Coarse steps cannot step over a zone (its depth and the capsule's width are more than a
    // step); each first touch is then found to a fine tolerance between two steps.
    const auto touch = [&](const Box& box, float before, float after) {
      for (int i = 0; i < 12; ++i) {
        const float mid = 0.5f * (before + after);
        (Clearance(skater, *way, mid, box) <= 0.0f ? after : before) = mid;
      }
      return after;
    };
    float previous = from;
    for (float s = from; s <= to; s += kStep) {
      const float zone = Clearance(skater, *way, s, *p.zone);
      if (zone <= 0.0f) {
        if (p.zoneAt < 0.0f) p.zoneAt = s > from ? touch(*p.zone, previous, s) : s;
      } else {
        p.clearest = std::min(p.clearest, zone);
      }
      if (Clearance(skater, *way, s, *p.body) <= 0.0f) {
        p.bodyAt = s > from ? touch(*p.body, previous, s) : s;
        break;
      }
      previous = s;
    }
  }

  const auto fault = [&](const Placed& p, const std::string& problem) {
    faults.push_back(file + ": " + pointerOf(p.obstacle->gameObject()) + ": " +
                     p.obstacle->gameObject()->Name() + " " + problem);
  };
  for (size_t i = 0; i < placed.size(); ++i) {
    const Placed& p = placed[i];
    if (p.bodyAt < 0.0f) {
      fault(p, "stands off the skater's way: its body is never reached");
      continue;
    }
    if (p.zoneAt < 0.0f || p.zoneAt >= p.bodyAt) {
      fault(p, "cannot be passed: the skater's capsule stays " + Measure(p.clearest) +
                   " units clear of its start zone before reaching its body");
      continue;
    }
    if (i == 0) continue;
    const Placed& before = placed[i - 1];
    if (before.bodyAt >= 0.0f && p.zoneAt < before.bodyAt) {
      fault(p, "has its start zone entered " + Measure(before.bodyAt - p.zoneAt) +
                   " units before " + before.obstacle->gameObject()->Name() +
                   "'s body, so one press would count for both");
    }
    if (!before.thrown && before.zoneAt >= 0.0f) {
      // Pressed at the last perfect moment, the move there ends when the next must be pressed.
      const float spare = (p.zoneAt - before.zoneAt) / speed - skater.moveDuration;
      if (spare < kMoveMargin) {
        fault(p, "has its start zone " + Measure((p.zoneAt - before.zoneAt) / speed) + " s after " +
                     before.obstacle->gameObject()->Name() +
                     "'s, while the move made there locks the buttons for " +
                     Measure(skater.moveDuration) + " s: " + Measure(kMoveMargin - spare) +
                     " s short of the " + Measure(kMoveMargin) + " s it needs to press again");
      }
    }
    if (before.thrown && before.zoneAt >= 0.0f) {
      const float lands = before.zoneAt + speed * throwtiming::Landing(skater.perfectReaction,
                                                                       skater.throwJumpDuration);
      const float spare = (p.zoneAt - lands) / speed;
      if (spare < throwtiming::kMargin) {
        const std::string when =
            spare >= 0.0f ? Measure(spare) + " s after" : Measure(-spare) + " s before";
        fault(p, "has its start zone " + when + " the skater lands from the throw at " +
                     before.obstacle->gameObject()->Name() + ": " +
                     Measure(throwtiming::kMargin - spare) + " s short of the " +
                     Measure(throwtiming::kMargin) + " s on the ice it needs");
      }
    }
  }
}

}  // namespace contentcheck

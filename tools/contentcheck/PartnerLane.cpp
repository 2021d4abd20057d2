/*
 * Finds track obstacles whose selected model overlaps, across the track, the strip the partner's
 * capsule covers at the obstacle's z. Trigger positions are gathered from the object tree, sorted
 * and paired into couples sections, and the strip at a given z follows from those pairs. Each
 * model is measured by its renderers' bounds, and an overlap above zero adds one line to the
 * faults.
 */
#include "tools/contentcheck/PartnerLane.h"

#include <algorithm>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "game/activities/Obstacle.h"
#include "game/activities/StageTags.h"
#include "tools/contentcheck/Measure.h"

namespace contentcheck {
namespace {

struct Span {
  float low;
  float high;
};

// Walks depth first, the object itself included, so positions come in tree order and must be
// sorted before they are paired.
void CollectTagged(const engine::GameObject& object, std::string_view tag,
                   std::vector<float>& out) {
  if (object.CompareTag(tag)) out.push_back(object.transform()->position().z);
  for (size_t i = 0; i < object.transform()->ChildCount(); ++i)
    CollectTagged(*object.transform()->GetChild(i)->gameObject(), tag, out);
}

void CollectObstacles(const engine::GameObject& object, std::vector<const Obstacle*>& out) {
  if (const auto* obstacle = object.GetComponent<Obstacle>()) out.push_back(obstacle);
  for (size_t i = 0; i < object.transform()->ChildCount(); ++i)
    CollectObstacles(*object.transform()->GetChild(i)->gameObject(), out);
}

// Across the track, what the renderers below `model` cover.
std::optional<Span> Across(const engine::GameObject& model) {
  std::optional<Span> span;
  for (const engine::Renderer* renderer : model.GetComponentsInChildren<engine::Renderer>(true)) {
    const engine::Bounds bounds = renderer->WorldBounds();
    // A renderer without size would still stretch the span to its centre point. When nothing has
    // size the span stays empty and the obstacle is skipped.
    if (bounds.extents == glm::vec3(0.0f)) continue;
    const Span here{bounds.Min().x, bounds.Max().x};
    span = span ? Span{std::min(span->low, here.low), std::max(span->high, here.high)} : here;
  }
  return span;
}

}  // namespace

void CheckPartnerLane(const std::string& file, const engine::GameObject& root,
                      LevelDatabase::LevelType kind, const PartnerLane& partner,
                      const std::function<std::string(const engine::GameObject*)>& pointerOf,
                      std::vector<std::string>& faults) {
  if (kind != LevelDatabase::LevelType::Track) return;  // a rink has no partner
  std::vector<float> triggers;
  CollectTagged(root, StageTags::PartnerMove, triggers);
  std::sort(triggers.begin(), triggers.end());
  // An odd count is the content check's own fault; the last trigger then starts nothing here.
  const auto laneAt = [&](float z) {
    Span lane{partner.side, partner.side};
    // With triggers at 100 and 200 and the default lane, z 150 gives 0.62, z 110 or 210 gives 0.62
    // to 3, and z 250 stays at 3.
    for (size_t i = 0; i + 1 < triggers.size(); i += 2) {
      const float start = triggers[i];
      const float end = triggers[i + 1];
      if (z >= start + partner.approach && z <= end) {
        lane = {partner.holding, partner.holding};
      } else if ((z >= start && z < start + partner.approach) ||
                 (z > end && z < end + partner.approach)) {
        // On the way over or back: anywhere between the two.
        lane = {std::min(lane.low, partner.holding), std::max(lane.high, partner.side)};
      }
    }
    // Up to here the lane is where the capsule's centre runs; the radius makes it the strip
    // covered, 0.27 to 0.97 while holding.
    return Span{lane.low - partner.radius, lane.high + partner.radius};
  };

  std::vector<const Obstacle*> obstacles;
  CollectObstacles(root, obstacles);
  for (const Obstacle* obstacle : obstacles) {
    const engine::Transform* models = obstacle->playerObstacles.Get();
    const int index = obstacle->obstacleIndex;
    if (models == nullptr || index < 0 || static_cast<size_t>(index) >= models->ChildCount())
      continue;  // the content check names these itself
    const engine::GameObject& model = *models->GetChild(static_cast<size_t>(index))->gameObject();
    const std::optional<Span> body = Across(model);
    if (!body) continue;
    const Span lane = laneAt(obstacle->transform()->position().z);
    // Zero or less when the ranges touch or lie apart. A model from -1.5 to 1.5 overlaps 0.27 to
    // 0.97 by 0.70, but against 2.65 to 3.35 gives 1.5 - 2.65 = -1.15, no fault.
    const float into = std::min(body->high, lane.high) - std::max(body->low, lane.low);
    if (into <= 0.0f) continue;
    faults.push_back(file + ": " + pointerOf(obstacle->gameObject()) + ": " +
                     obstacle->gameObject()->Name() +
                     " stands in the partner's way: its model in the player's lane reaches " +
                     Measure(into) + " into the partner's capsule");
  }
}

}  // namespace contentcheck

/*
 * Runs the stage preview in a headless test world against the game's real level content and checks
 * what it shows. Each test goes through one helper, which posts a request naming a level database
 * and an index, enters the preview scene and hands back the preview component. The tests then run
 * two frames before they ask for the spawned stage. From there they compare the camera path, the
 * route and the drawn start zones with the stage's own objects, so expected values come from the
 * content and not from copied numbers.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/serial/Resources.h"
#include "game/activities/Obstacle.h"
#include "game/activities/Stage.h"
#include "game/activities/StagePreview.h"
#include "game/testkit/GameTestKit.h"

namespace {

// Returns null both when the scene fails to load and when it holds no StagePreview, so callers
// assert on the result before using it.
StagePreview* Preview(gametest::GameWorld& world, const std::string& database, int index,
                      bool showZones = false) {
  engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
  // The request is static state read by the scene, so it has to be in place before Enter.
  StagePreview::SetRequest(StagePreview::Request{database, index, showZones});
  engine::Scene* scene = world.Enter("StagePreview");
  // Cleared even when entering failed, so that the request does not carry over into the next test
  // in the same process.
  StagePreview::SetRequest(std::nullopt);
  return scene == nullptr ? nullptr : scene->FindObjectOfType<StagePreview>();
}

TEST(StagePreview, FliesDownATrackInItsEnvironment) {
  gametest::GameWorld world;
  StagePreview* preview = Preview(world, "Levels/TrackLevels", 2);
  ASSERT_NE(preview, nullptr);
  world.engine.RunFrames(2);
  ASSERT_NE(preview->SpawnedStage(), nullptr);
  EXPECT_FALSE(preview->RouteIsLoop());
  // The stage dressed the scene on its first frame.
  EXPECT_TRUE(engine::RenderSettings::InScene(*preview->gameObject()->scene()).fog);
  const glm::vec3 before = preview->transform()->position();
  world.engine.RunFrames(60);
  const glm::vec3 after = preview->transform()->position();
  // The expected distance is speed times 60 frames of kFrame seconds, all of it along +Z. The half
  // unit of slack absorbs small differences in stepping.
  EXPECT_NEAR(after.z - before.z, preview->speed * 60 * gametest::kFrame, 0.5f);
  EXPECT_GT(after.y, 1.0f);
}

TEST(StagePreview, GoesRoundARinkThroughItsTweenPositions) {
  gametest::GameWorld world;
  StagePreview* preview = Preview(world, "Levels/RinkLevels", 0);
  ASSERT_NE(preview, nullptr);
  world.engine.RunFrames(2);
  ASSERT_NE(preview->SpawnedStage(), nullptr);
  EXPECT_TRUE(preview->RouteIsLoop());
  const Stage& stage = *preview->SpawnedStage();
  // The route passes through the spawn point and every tween position, and closes.
  const std::vector<glm::vec3>& route = preview->Route();
  EXPECT_EQ(route.front(), route.back());
  for (const auto& point : stage.TweenPositions()) {
    // Starts above any distance in a level, so the first route point replaces it. Distances are
    // taken to the route's points, not to the lines between them, hence the 3 unit allowance.
    float nearest = 1e9f;
    for (const glm::vec3& p : route)
      nearest = std::min(nearest, glm::length(p - point->position()));
    EXPECT_LT(nearest, 3.0f);
  }
}

// The start zones are triggers nobody sees; asked to, the preview draws each one as a box of
// exactly the trigger's size and place, and otherwise draws none.
TEST(StagePreview, DrawsEachStartZoneWhereItsTriggerIsOnlyWhenAsked) {
  for (const bool show : {false, true}) {
    SCOPED_TRACE(show ? "shown" : "not shown");
    gametest::GameWorld world;
    StagePreview* preview = Preview(world, "Levels/RinkLevels", 4, show);
    ASSERT_NE(preview, nullptr);
    world.engine.RunFrames(2);
    ASSERT_NE(preview->SpawnedStage(), nullptr);
    const auto obstacles =
        preview->SpawnedStage()->gameObject()->GetComponentsInChildren<Obstacle>(true);
    // With no obstacles the loop below would check nothing and the test would pass.
    ASSERT_FALSE(obstacles.empty());
    for (const Obstacle* obstacle : obstacles) {
      // The cast gives null both for an unset reference and for a collider of another shape, so
      // one assertion covers the two.
      const auto* zone =
          dynamic_cast<const engine::BoxCollider*>(obstacle->playerObstacleStart.Get());
      ASSERT_NE(zone, nullptr);
      const engine::GameObject* shown = nullptr;
      for (size_t i = 0; i < zone->gameObject()->ChildCount(); ++i) {
        if (zone->gameObject()->Child(i)->Name() == "Start Zone Shown")
          shown = zone->gameObject()->Child(i);
      }
      if (!show) {
        EXPECT_EQ(shown, nullptr);
        // Nothing was drawn, so the checks below would have no object to look at.
        continue;
      }
      ASSERT_NE(shown, nullptr);
      const auto* drawn = shown->GetComponent<engine::MeshRenderer>();
      ASSERT_NE(drawn, nullptr);
      EXPECT_EQ(drawn->primitive.shape, engine::PrimitiveShape::Box);
      ASSERT_FALSE(drawn->sharedMaterials.empty());
      ASSERT_NE(drawn->sharedMaterials.front().Get(), nullptr);
      EXPECT_TRUE(drawn->sharedMaterials.front()->IsBlended());
      // The unit box's corners, placed by the drawing, are the trigger's corners.
      const glm::mat4 drawnWorld = shown->transform()->LocalToWorldMatrix();
      const glm::mat4 zoneWorld = zone->gameObject()->transform()->LocalToWorldMatrix();
      for (const glm::vec3 corner : {glm::vec3(0.5f), glm::vec3(-0.5f, 0.5f, -0.5f)}) {
        const glm::vec3 a = glm::vec3(drawnWorld * glm::vec4(corner, 1.0f));
        // Centre and size apply in the zone's local space, before its world matrix. With centre
        // (0, 1, 0) and size (2, 2, 1), corner (0.5, 0.5, 0.5) becomes (1, 2, 0.5) locally.
        const glm::vec3 b =
            glm::vec3(zoneWorld * glm::vec4(zone->center + corner * zone->size, 1.0f));
        EXPECT_LT(glm::distance(a, b), 1e-3f);
      }
    }
  }
}

}  // namespace

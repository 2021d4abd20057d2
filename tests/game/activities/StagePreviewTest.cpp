/*
 * Enters the StagePreview scene with the real game assets and checks the camera's flight over a
 * chosen stage. A track gives an open route flown at constant speed, a rink gives a closed one
 * through its tween positions.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSettings.h"
#include "engine/serial/Resources.h"
#include "game/activities/Stage.h"
#include "game/activities/StagePreview.h"
#include "game/testkit/GameTestKit.h"

namespace {

StagePreview* Preview(gametest::GameWorld& world, const std::string& database, int index) {
  engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
  // The request is static, so it is set before the scene is entered and cleared afterwards, so
  // that it cannot reach a later preview.
  StagePreview::SetRequest(StagePreview::Request{database, index});
  engine::Scene* scene = world.Enter("StagePreview");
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
  // Distance is speed times the 60 simulated frames, with half a unit of tolerance.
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
  // A closed route repeats its first point at the end.
  EXPECT_EQ(route.front(), route.back());
  for (const auto& point : stage.TweenPositions()) {
    // Takes the distance to the nearest route point, not to the line between points, hence the
    // wide limit of 3.
    float nearest = 1e9f;
    for (const glm::vec3& p : route)
      nearest = std::min(nearest, glm::length(p - point->position()));
    EXPECT_LT(nearest, 3.0f);
  }
}

}  // namespace

/*
 * Checks how obstacles are spaced out below a holder. One test runs ApplyLayout on scene objects
 * and reads back their local positions; the other calls the static LayoutPositions, which needs no
 * scene, with a start, an offset and one bypass flag per child.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/activities/ObstacleLayout.h"
#include "game/testkit/GameTestKit.h"

namespace {

TEST(ObstacleLayoutTest, ChildrenStandOneOffsetApartAndBypassedOnesKeepTheirPlaceAndStep) {
  gametest::GameWorld world;
  engine::Scene* scene = world.engine.ActiveScene();
  engine::GameObject* holder = scene->CreateGameObject("Obstacles");
  holder->transform()->SetPosition({4, 1, 9});
  auto* layout = holder->AddComponent<ObstacleLayout>();
  std::vector<engine::GameObject*> children;
  for (const char* name : {"A", "Gate", "B", "C"})
    children.push_back(scene->CreateGameObject(name, holder));
  children[1]->AddComponent<ObstacleLayoutBypass>();
  children[1]->transform()->SetLocalPosition({2, 0, 3});

  layout->ApplyLayout();

  EXPECT_EQ(holder->transform()->position(), glm::vec3(0.0f));
  // Steps are 30 apart from 250. The bypassed Gate uses up no step, so B lands at 280, not 310,
  // and currentPos ends one step past C at 340.
  EXPECT_EQ(children[0]->transform()->localPosition(), glm::vec3(0, 0, 250));
  EXPECT_EQ(children[1]->transform()->localPosition(), glm::vec3(2, 0, 3));
  EXPECT_EQ(children[2]->transform()->localPosition(), glm::vec3(0, 0, 280));
  EXPECT_EQ(children[3]->transform()->localPosition(), glm::vec3(0, 0, 310));
  EXPECT_EQ(layout->currentPos, glm::vec3(0, 0, 340));
}

TEST(ObstacleLayoutTest, TheRuleForAToolWithoutObjects) {
  const auto positions =
      ObstacleLayout::LayoutPositions({1, 0, 10}, {0.5f, 0, 20}, {true, false, false, true});
  // A true flag gives nullopt; the second free slot is (1, 0, 10) + (0.5, 0, 20).
  const std::vector<std::optional<glm::vec3>> expected = {std::nullopt, glm::vec3(1, 0, 10),
                                                          glm::vec3(1.5f, 0, 30), std::nullopt};
  EXPECT_EQ(positions, expected);
  EXPECT_TRUE(ObstacleLayout::LayoutPositions({}, {}, {}).empty());
}

}  // namespace

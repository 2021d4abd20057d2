/*
 * Checks the camera's mapping between world space and screen pixels, and how the main camera and
 * the draw order are chosen. The fixture fixes a 1080x1920 screen and puts an untagged camera at
 * (1, 2, -5) looking along +z, so expected values follow by hand from that pose. Projected points
 * are compared with tolerances because they pass through floating-point matrices.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::Reset();
    Screen::Report({1080, 1920, 96.0f, 60, {}, false});
    GameObject* object = engine.ActiveScene()->CreateGameObject("Camera");
    object->transform()->SetPosition({1, 2, -5});
    object->transform()->LookAt({1, 2, 0});
    camera = object->AddComponent<Camera>();
  }
  void TearDown() override { Screen::Reset(); }
  Engine engine;
  Camera* camera = nullptr;
};

TEST_F(CameraTest, ScreenPointsAreBottomLeftPixelsWithDistance) {
  // The point shares the camera's x and y, so it lands in the middle of the screen at (1080 / 2,
  // 1920 / 2). Its z is the distance ahead: 5 - (-5) = 10.
  const glm::vec3 centre = camera->WorldToScreenPoint({1, 2, 5});
  EXPECT_NEAR(centre.x, 540.0f, 1e-2f);
  EXPECT_NEAR(centre.y, 960.0f, 1e-2f);
  EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
  // Up and right in the world are up and right on the screen.
  const glm::vec3 upRight = camera->WorldToScreenPoint({2, 3, 5});
  EXPECT_GT(upRight.x, 540.0f);
  EXPECT_GT(upRight.y, 960.0f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
  // All three points are in front of the camera, by 8, 25 and 5 units. The z of the screen point
  // carries that distance, without which the way back would be ambiguous.
  for (const glm::vec3 world : {glm::vec3(0, 0, 3), glm::vec3(4, 5, 20), glm::vec3(-2, 1, 0)}) {
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    const glm::vec3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f)
        << world.x << "," << world.y << "," << world.z;
  }
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPassThroughThePixel) {
  const glm::vec2 pixel(200, 1500);
  const Ray ray = camera->ScreenPointToRay(pixel);
  EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
  // Every point on the ray should project to the same pixel, so one far from the origin also tests
  // the direction.
  const glm::vec3 far = ray.GetPoint(30.0f);
  const glm::vec3 screen = camera->WorldToScreenPoint(far);
  EXPECT_NEAR(screen.x, pixel.x, 0.05f);
  EXPECT_NEAR(screen.y, pixel.y, 0.05f);
  EXPECT_NEAR(camera->WorldToScreenPoint(ray.origin).z, camera->nearClipPlane, 1e-4f);
}

TEST_F(CameraTest, MainIsTheTaggedCameraAndOthersDrawByDepth) {
  GameObject* second = engine.ActiveScene()->CreateGameObject("Second");
  second->SetTag(Camera::kMainCameraTag);
  Camera* tagged = second->AddComponent<Camera>();
  // Puts this camera first in the order although it was created second.
  tagged->depth = -1.0f;
  EXPECT_EQ(Camera::Main(), tagged);
  const std::vector<Camera*> order = Camera::AllCameras();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order.front(), tagged);
  // An inactive camera does not count even with the tag, so Main falls back to the untagged one.
  second->SetActive(false);
  EXPECT_EQ(Camera::Main(), camera);
}

}  // namespace
}  // namespace engine

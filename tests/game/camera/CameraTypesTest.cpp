#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/physics/BoxCollider.h"
#include "game/camera/CameraChangeTrigger.h"
#include "game/camera/CameraManager.h"
#include "game/testkit/GameTestKit.h"

namespace {

TEST(CameraDocumentTest, EveryDesignerFieldOfTheRigAndItsTriggersIsWrittenInAScene) {
  gametest::GameWorld world;
  gametest::TempContent content;
  content.WriteScene("CameraScene", R"({
    "objects": [
      {"name": "Anchor", "id": "anchor", "position": [0, 2, -5], "components": []},
      {"name": "Main Camera", "components": [
        {"type": "Camera"},
        {"type": "CameraManager", "fields": {
          "target": "anchor", "lookAtMode": true, "lookAtLerpStiffness": 1.5,
          "dynamicFov": true, "fovDistanceMult": 0.25, "minFov": 40, "maxFov": 70,
          "fovChangeSpeed": 0.05, "usePosLerp": false, "posLerpStiffness": 3,
          "offset": [0, 1.5, -4], "useRotLerp": false, "lockRotation": true,
          "rotationLerpStiffness": 5}}
      ]},
      {"name": "Zone", "components": [
        {"type": "BoxCollider", "id": "zoneBox", "fields": {"isTrigger": true}},
        {"type": "CameraChangeTrigger", "fields": {
          "partnerCanTrigger": true, "targetCollider": "zoneBox", "postCameraTarget": 2,
          "duration": 2.5, "delay": 0.25}}
      ]}
    ]})");
  engine::Scene* loaded = world.Enter("CameraScene");
  ASSERT_NE(loaded, nullptr);
  CameraManager* rig = loaded->FindObjectOfType<CameraManager>();
  ASSERT_NE(rig, nullptr);
  EXPECT_TRUE(rig->LookAtMode());
  EXPECT_FLOAT_EQ(rig->LookAtLerpStiffness(), 1.5f);
  EXPECT_TRUE(rig->DynamicFov());
  EXPECT_FLOAT_EQ(rig->FOVDistanceMultiplier(), 0.25f);
  EXPECT_FLOAT_EQ(rig->minFov, 40.0f);
  EXPECT_FLOAT_EQ(rig->maxFov, 70.0f);
  EXPECT_FLOAT_EQ(rig->fovChangeSpeed, 0.05f);
  EXPECT_FALSE(rig->UsePosLerp());
  EXPECT_FLOAT_EQ(rig->PositionLerpStiffness(), 3.0f);
  EXPECT_EQ(rig->Offset(), glm::vec3(0.0f, 1.5f, -4.0f));
  EXPECT_FALSE(rig->UseRotLerp());
  EXPECT_TRUE(rig->LockRotation());
  EXPECT_FLOAT_EQ(rig->RotationLerpStiffness(), 5.0f);
  ASSERT_NE(rig->Target(), nullptr);
  EXPECT_EQ(rig->Target()->gameObject()->Name(), "Anchor");

  auto* trigger = loaded->FindObjectOfType<CameraChangeTrigger>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->partnerCanTrigger);
  EXPECT_EQ(trigger->TargetCollider(), trigger->GetComponent<engine::BoxCollider>());
  EXPECT_EQ(trigger->PostCameraTarget(), 2);
  EXPECT_FLOAT_EQ(trigger->Duration(), 2.5f);
  EXPECT_FLOAT_EQ(trigger->delay, 0.25f);
}

}  // namespace

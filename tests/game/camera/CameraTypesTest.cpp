/*
 * Checks that camera and scenery components can be filled in from JSON, one test going through a
 * scene and the other through a template resource. Both write their text into temporary content,
 * load it, find the components made from it and compare members with the values in the text. The
 * type names and field keys in the JSON are therefore a contract with saved content: renaming one
 * there breaks loading even though the C++ still compiles. References are written as ids and
 * resolve to whatever kind of thing the field holds.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"
#include "game/camera/CameraChangeTrigger.h"
#include "game/camera/CameraManager.h"
#include "game/camera/DOPunchScaleLoop.h"
#include "game/camera/DoScaleBouncy.h"
#include "game/camera/Floater.h"
#include "game/camera/RandomMeshActivator.h"
#include "game/camera/RinkRandomAudience.h"
#include "game/camera/TextureUVScroller.h"
#include "game/testkit/GameTestKit.h"

namespace {

// Goes from text to live components without touching a setter, so a value can only have arrived
// through loading.
TEST(CameraDocumentTest, EveryDesignerFieldOfTheRigAndItsTriggersIsWrittenInAScene) {
  gametest::GameWorld world;
  gametest::TempContent content;
  // The keys are not always the accessors' names: fovDistanceMult is read back through
  // FOVDistanceMultiplier and posLerpStiffness through PositionLerpStiffness. Ids are separate
  // from names too, so the object called Anchor is referred to as anchor.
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
  // Searching by type is enough here because the scene holds a single manager, and further down a
  // single trigger.
  CameraManager* rig = loaded->FindObjectOfType<CameraManager>();
  ASSERT_NE(rig, nullptr);
  EXPECT_TRUE(rig->LookAtMode());
  EXPECT_FLOAT_EQ(rig->LookAtLerpStiffness(), 1.5f);
  EXPECT_TRUE(rig->DynamicFov());
  EXPECT_FLOAT_EQ(rig->FOVDistanceMultiplier(), 0.25f);
  EXPECT_FLOAT_EQ(rig->minFov, 40.0f);
  EXPECT_FLOAT_EQ(rig->maxFov, 70.0f);
  EXPECT_FLOAT_EQ(rig->fovChangeSpeed, 0.05f);
  // Smoothing is on in a rig that nobody has configured, so writing false shows that the field was
  // really read.
  EXPECT_FALSE(rig->UsePosLerp());
  EXPECT_FLOAT_EQ(rig->PositionLerpStiffness(), 3.0f);
  EXPECT_EQ(rig->Offset(), glm::vec3(0.0f, 1.5f, -4.0f));
  EXPECT_FALSE(rig->UseRotLerp());
  EXPECT_TRUE(rig->LockRotation());
  EXPECT_FLOAT_EQ(rig->RotationLerpStiffness(), 5.0f);
  // The id belongs to the object, yet the field receives that object's transform, hence the step
  // back through gameObject to reach the name.
  ASSERT_NE(rig->Target(), nullptr);
  EXPECT_EQ(rig->Target()->gameObject()->Name(), "Anchor");

  auto* trigger = loaded->FindObjectOfType<CameraChangeTrigger>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->partnerCanTrigger);
  // Here the id sits on a component instead of an object, and the reference must be that very
  // collider on the trigger's own object.
  EXPECT_EQ(trigger->TargetCollider(), trigger->GetComponent<engine::BoxCollider>());
  EXPECT_EQ(trigger->PostCameraTarget(), 2);
  EXPECT_FLOAT_EQ(trigger->Duration(), 2.5f);
  EXPECT_FLOAT_EQ(trigger->delay, 0.25f);
}

// Covers references to another resource, to a component of the same object and to child objects,
// next to plain numbers, colours, vectors and a nested list.
TEST(CameraDocumentTest, EveryDesignerFieldOfTheDressingIsWrittenInATemplate) {
  gametest::GameWorld world;
  gametest::TempContent content;
  // Stored under the path that the template below uses to name it, both for the renderer's
  // materials and in the audience's list.
  content.WriteResource("Dressing/Red",
                        R"({"type": "Material", "fields": {"color": [1, 0, 0, 1]}})");
  // Children appear at the end but are referred to by id further up, so references have to be
  // resolved without relying on the order in the text. The components without fields only need
  // their type names to be accepted.
  content.WriteResource("Dressing/Fan", R"({
    "name": "Fan",
    "components": [
      {"type": "MeshRenderer", "id": "body", "fields": {"primitive": {"shape": "Capsule"},
                                                       "materials": ["Dressing/Red"]}},
      {"type": "Floater", "fields": {"amplitude": 0.2, "speed": 4, "minOffset": 0.5,
                                     "maxOffset": 1.5}},
      {"type": "RinkRandomAudience", "fields": {"meshRenderer": "body",
        "materialList": ["Dressing/Red"], "fromColor": [1, 0, 0, 1], "toColor": [0, 0, 1, 1]}},
      {"type": "RandomMeshActivator", "fields": {"meshData": [
        {"mesh": "hat", "enabled": false}, {"mesh": "cap"}]}},
      {"type": "RandomMeshActivatorGroup"},
      {"type": "TextureUVScroller", "fields": {"xScrollSpeed": 0.5, "yScrollSpeed": -1,
                                               "textureProperty": "_DetailTex"}},
      {"type": "CubeTween"},
      {"type": "DOPunchScaleLoop", "fields": {"target": "hat", "interval": 2, "duration": 0.3,
                                              "power": [0.5, 0.5, 0.5]}},
      {"type": "DoScaleBouncy", "fields": {"factor": 1.1}}
    ],
    "children": [{"name": "Hat", "id": "hat"}, {"name": "Cap", "id": "cap"}]
  })");
  engine::Scene* scene = world.engine.ActiveScene();
  const engine::Ref<engine::Template> fan =
      engine::Resources::Load<engine::Template>("Dressing/Fan");
  ASSERT_TRUE(fan);
  // With no parent given, the new object lands in the active scene, which is checked before
  // anything else is read.
  engine::GameObject* made = engine::Instantiate(*fan, nullptr);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->scene(), scene);

  const auto* floater = made->GetComponent<Floater>();
  EXPECT_FLOAT_EQ(floater->amplitude, 0.2f);
  EXPECT_FLOAT_EQ(floater->speed, 4.0f);
  EXPECT_FLOAT_EQ(floater->minOffset, 0.5f);
  EXPECT_FLOAT_EQ(floater->maxOffset, 1.5f);
  const auto* audience = made->GetComponent<RinkRandomAudience>();
  // The reference must lead to the renderer of this new instance, not to something belonging to
  // the template.
  EXPECT_EQ(audience->meshRenderer.Get(), made->GetComponent<engine::MeshRenderer>());
  // An ASSERT, because indexing an empty list on the next line would be undefined behaviour; the
  // same holds for meshData further down.
  ASSERT_EQ(audience->materialList.size(), 1u);
  EXPECT_EQ(audience->materialList[0]->color(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(audience->toColor, (engine::Color{0, 0, 1, 1}));
  const auto* activator = made->GetComponent<RandomMeshActivator>();
  ASSERT_EQ(activator->meshData.size(), 2u);
  // In this list the id hat yields the game object itself, whereas the punch loop's target below
  // turns the same id into a transform. The type of the field decides.
  EXPECT_EQ(activator->meshData[0].mesh->Name(), "Hat");
  EXPECT_FALSE(activator->meshData[0].enabled);
  EXPECT_EQ(activator->meshData[1].mesh->Name(), "Cap");
  const auto* scroller = made->GetComponent<TextureUVScroller>();
  EXPECT_FLOAT_EQ(scroller->xScrollSpeed, 0.5f);
  EXPECT_FLOAT_EQ(scroller->yScrollSpeed, -1.0f);
  EXPECT_EQ(scroller->textureProperty, "_DetailTex");
  const auto* loop = made->GetComponent<DOPunchScaleLoop>();
  EXPECT_EQ(loop->target->gameObject()->Name(), "Hat");
  EXPECT_FLOAT_EQ(loop->interval, 2.0f);
  EXPECT_FLOAT_EQ(loop->duration, 0.3f);
  EXPECT_EQ(loop->power, glm::vec3(0.5f));
  EXPECT_FLOAT_EQ(made->GetComponent<DoScaleBouncy>()->factor, 1.1f);
}

}  // namespace

/*
 * Writes one template that carries the scene helper components with their fields filled in,
 * instantiates it and reads the values back from the live components. It covers the names of the
 * fields in the document, the spelling of enum values, nested lists and curves, and references by
 * id to objects and components inside the same template. No frame is run between creation and the
 * checks, so what is compared is the loaded state and not the result of the helpers' work.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"
#include "game/testkit/GameTestKit.h"
#include "game/util/AnimStartOffset.h"
#include "game/util/DisableTimed.h"
#include "game/util/FaceCamera.h"
#include "game/util/FixedTransform.h"
#include "game/util/MeshSwitcher.h"
#include "game/util/OnDisabled.h"
#include "game/util/OnEnabled.h"
#include "game/util/PointerListener.h"
#include "game/util/RandomPositionRange.h"
#include "game/util/Rotator.h"
#include "game/util/SkinBonesAssignment.h"
#include "game/util/TimingMiniGame.h"
#include "game/util/ToggleAction.h"

namespace {

using namespace QuillLibrary;

TEST(SceneHelperTypesTest, EveryDesignerFieldIsWrittenInATemplate) {
  gametest::GameWorld world;
  gametest::TempContent content;
  // References use ids, not names: "label" is the id of the child named Label, and "skin" is the
  // id of a component on Body rather than of Body itself. The children come after the components
  // that refer to them, so a reference may point forward in the document.
  content.WriteResource("Helpers/Prop", R"({
    "name": "Prop",
    "active": false,
    "components": [
      {"type": "Rotator", "fields": {"rotationSpeed": [0, 45, 0], "rotationSpace": "World"}},
      {"type": "FaceCamera", "fields": {"initialRotation": [10, 20, 30], "target": "label"}},
      {"type": "DisableTimed", "fields": {"disableAfterSeconds": 2.5, "destroy": true}},
      {"type": "AnimStartOffset", "fields": {"minSec": 0.1, "maxSec": 0.4}},
      {"type": "OnEnabled", "fields": {"delayTime": 0.2}},
      {"type": "OnDisabled", "fields": {"delayTime": 0.3}},
      {"type": "MeshSwitcher", "fields": {"meshes": [{"shape": "Sphere"}, {"shape": "Box"}],
                                          "useRandomRot": true,
                                          "randomRotations": [[0, 90, 0], [0, 180, 0]]}},
      {"type": "FixedTransform", "fields": {
        "fixedPosition": {"updateType": "PhysicsStep", "value": [1, 2, 3]},
        "fixedRotation": {"updateType": "AfterFrame", "value": [0, 90, 0]},
        "fixedScale": {"updateType": "Frame", "value": [2, 2, 2]}}},
      {"type": "ToggleAction", "fields": {"toggleOn": false}},
      {"type": "PointerListener", "fields": {"interactable": false, "pressedScale": 0.9}},
      {"type": "RandomPositionRange", "fields": {"useBox": true}},
      {"type": "TimingMiniGame", "fields": {
        "sections": [{"weight": 0.2, "multiplier": 3}, {"weight": 0.5, "multiplier": 2}],
        "needle": "label", "rotationAngle": 120,
        "moveSpeed": [{"time": 0, "value": 0}, {"time": 0.5, "value": 0.8}, {"time": 1, "value": 1}]}},
      {"type": "SkinBonesAssignment", "fields": {"baseSkinRenderer": "skin"}}
    ],
    "children": [
      {"name": "Label", "id": "label"},
      {"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "id": "skin"}]}
    ]
  })");
  // The resource is asked for by the path it was written under, without a folder or an extension.
  const engine::Ref<engine::Template> prop =
      engine::Resources::Load<engine::Template>("Helpers/Prop");
  ASSERT_TRUE(prop);
  engine::GameObject* made = engine::Instantiate(*prop, nullptr);
  ASSERT_NE(made, nullptr);
  // Found by its name in the new instance, to be compared with what the id references were turned
  // into.
  engine::Transform* label = made->transform()->Find("Label");

  const auto* rotator = made->GetComponent<Rotator>();
  EXPECT_EQ(rotator->RotationSpeed(), glm::vec3(0, 45, 0));
  EXPECT_EQ(rotator->RotationSpace(), engine::Space::World);
  const auto* facing = made->GetComponent<FaceCamera>();
  EXPECT_EQ(facing->initialRotation, glm::vec3(10, 20, 30));
  // The reference must lead to the child of this instance. One that still pointed into the
  // template would be a different transform and fail here.
  EXPECT_EQ(facing->target.Get(), label);
  EXPECT_FLOAT_EQ(made->GetComponent<DisableTimed>()->disableAfterSeconds, 2.5f);
  EXPECT_TRUE(made->GetComponent<DisableTimed>()->destroy);
  EXPECT_FLOAT_EQ(made->GetComponent<AnimStartOffset>()->minSec, 0.1f);
  EXPECT_FLOAT_EQ(made->GetComponent<AnimStartOffset>()->maxSec, 0.4f);
  EXPECT_FLOAT_EQ(made->GetComponent<OnEnabled>()->delayTime, 0.2f);
  EXPECT_FLOAT_EQ(made->GetComponent<OnDisabled>()->delayTime, 0.3f);
  const auto* switcher = made->GetComponent<MeshSwitcher>();
  // Asserted rather than expected, because the next check indexes the second element and must not
  // run on a shorter list.
  ASSERT_EQ(switcher->meshes.size(), 2u);
  // The second entry is checked, which shows that the list was read past its first element and
  // kept its order.
  EXPECT_EQ(switcher->meshes[1].shape, engine::PrimitiveShape::Box);
  EXPECT_TRUE(switcher->useRandomRot);
  EXPECT_EQ(switcher->randomRotations.size(), 2u);
  const auto* fixed = made->GetComponent<FixedTransform>();
  // Position, rotation and scale each name a different phase, so a value that landed in the wrong
  // part would show up.
  EXPECT_EQ(fixed->fixedPosition.updateType, FixedTransform::UpdateType::PhysicsStep);
  EXPECT_EQ(fixed->fixedPosition.value, glm::vec3(1, 2, 3));
  EXPECT_EQ(fixed->fixedRotation.updateType, FixedTransform::UpdateType::AfterFrame);
  EXPECT_EQ(fixed->fixedScale.updateType, FixedTransform::UpdateType::Frame);
  EXPECT_FALSE(made->GetComponent<ToggleAction>()->toggleOn);
  const auto* listener = made->GetComponent<PointerListener>();
  // The state is read through its accessor, while the document sets it under the field name
  // "interactable".
  EXPECT_FALSE(listener->Interactable());
  EXPECT_FLOAT_EQ(listener->pressedScale, 0.9f);
  EXPECT_TRUE(made->GetComponent<RandomPositionRange>()->useBox);
  const auto* gauge = made->GetComponent<TimingMiniGame>();
  ASSERT_EQ(gauge->sections.size(), 2u);
  // One field is taken from each section: the weight of the first and the multiplier of the
  // second.
  EXPECT_FLOAT_EQ(gauge->sections[0].weight, 0.2f);
  EXPECT_FLOAT_EQ(gauge->sections[1].multiplier, 2.0f);
  EXPECT_EQ(gauge->needle.Get(), label);
  EXPECT_FLOAT_EQ(gauge->rotationAngle, 120.0f);
  // The curve runs from 0 at time 0 to 0.8 at time 0.5. Halfway between these keys a straight line
  // gives 0.4, so this checks both the keys and the way values between them are found.
  EXPECT_FLOAT_EQ(gauge->moveSpeed.Evaluate(0.25f), 0.4f);
  // This id sits on a component, so the reference resolves to the renderer and not to the object
  // or transform that holds it.
  EXPECT_EQ(made->GetComponent<SkinBonesAssignment>()->baseSkinRenderer.Get(),
            made->transform()->Find("Body")->GetComponent<engine::SkinnedMeshRenderer>());
}

}  // namespace

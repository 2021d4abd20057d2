/*
 * Writes a template as JSON, loads it by name, instantiates it and checks that the collider and
 * body fields arrive on the components. The engine and its standard systems are set up before
 * anything is loaded, and the content root has to point at the folder that holds Resources. At the
 * end the resources are unloaded before the folder is removed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"
#include "engine/setup/StandardSystems.h"

namespace engine {
namespace {

// A gate as content authors write it: the shapes and the body come through with their fields.
TEST(PhysicsDocument, CollidersAndBodiesLoadFromATemplate) {
  const auto root = std::filesystem::temp_directory_path() / "axel-physics-document";
  // Creates the root and its Resources folder together; opening the file below would fail without
  // them, since a stream does not create folders.
  std::filesystem::create_directories(root / "Resources");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before it is loaded.
  std::ofstream(root / "Resources" / "Gate.json") << R"({
    "name": "Gate", "tag": "ObstacleStart",
    "components": [
      {"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [4, 2, 0], "isTrigger": true}},
      {"type": "SphereCollider", "fields": {"radius": 0.25}},
      {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "direction": 2}},
      {"type": "Rigidbody", "fields": {"mass": 2, "useGravity": false, "isKinematic": true,
                                        "drag": 0.5, "angularDrag": 0.1}}
    ]})";
  Engine engine({.fixedFrameTime = 0.02f});
  AddStandardSystems(engine);
  Resources::SetContentRoot(root);
  // The name leaves out both the Resources folder and the .json ending.
  Ref<Template> gate = Resources::Load<Template>("Gate");
  // ASSERT stops here on a failed load, since the next step dereferences the template.
  ASSERT_TRUE(gate);
  GameObject* instance = Instantiate(*gate);
  ASSERT_NE(instance, nullptr);

  const auto* box = instance->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTrigger);
  EXPECT_EQ(box->center, glm::vec3(0, 1, 0));
  // A size of zero on one axis is kept as written, so flat gates are possible. Exact comparison
  // works because these whole numbers have exact float values.
  EXPECT_EQ(box->size, glm::vec3(4, 2, 0));
  EXPECT_FLOAT_EQ(instance->GetComponent<SphereCollider>()->radius, 0.25f);
  // The document gives the axis as a number, and 2 stands for z.
  EXPECT_EQ(instance->GetComponent<CapsuleCollider>()->direction, CapsuleCollider::kAxisZ);
  const auto* body = instance->GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->Mass(), 2.0f);
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(body->useGravity);
  // The collider is in the physics world right after Instantiate, with no frame run in between.
  EXPECT_TRUE(box->InWorld());
  Resources::UnloadAll();
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace engine

/*
 * Runs the tree helpers on a live engine scene: setting a layer through a subtree, destroying
 * children in reverse, and finding or adding components. The fixture builds a four-object tree for
 * each test with one branch switched off, so the treatment of inactive objects shows. Destruction
 * order is read from a static list that the test component writes to.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "game/util/Components.h"
#include "game/util/GameObjectExt.h"
#include "game/util/TransformExt.h"

namespace {

using QuillLibrary::Components;

// Notes the order children go in.
class Marker : public engine::Component {
 public:
  // One list for the whole process: names stay in it from test to test until it is cleared.
  static std::vector<std::string>& Gone() {
    static std::vector<std::string> gone;
    return gone;
  }
  void OnDestroy() override { Gone().push_back(gameObject()->Name()); }
};

class SceneTreeTest : public ::testing::Test {
 protected:
  // Root holds A and B, and B holds Deep, so switching B off makes Deep inactive in the hierarchy
  // as well.
  SceneTreeTest() {
    root = scene.CreateGameObject("Root");
    a = scene.CreateGameObject("A", root);
    b = scene.CreateGameObject("B", root);
    deep = scene.CreateGameObject("Deep", b);
    b->SetActive(false);
    for (engine::GameObject* each : {root, a, b, deep})
      each->AddComponent<Marker>();
    Marker::Gone().clear();
  }

  engine::Engine engine;
  // Initialised from the engine, which must therefore be declared above it.
  engine::Scene& scene = *engine.ActiveScene();
  engine::GameObject* root;
  engine::GameObject* a;
  engine::GameObject* b;
  engine::GameObject* deep;
};

TEST_F(SceneTreeTest, LayersReachInactiveDescendants) {
  QuillLibrary::GameObjectExt::SetLayerRecursively(*root, engine::Layers::kUI);
  for (engine::GameObject* each : {root, a, b, deep})
    EXPECT_EQ(each->Layer(), engine::Layers::kUI) << each->Name();
}

TEST_F(SceneTreeTest, ChildrenGoFromTheLastToTheFirst) {
  b->SetActive(true);  // only created components hear of their end
  QuillLibrary::TransformExt::DestroyAllChildren(*root->transform());
  EXPECT_EQ(root->ChildCount(), 2u) << "deferred to the end of the frame";
  engine.Frame();
  EXPECT_EQ(root->ChildCount(), 0u);
  // B is the last child, so it goes before A, and B is told before its own child Deep.
  const std::vector<std::string> order = {"B", "Deep", "A"};
  EXPECT_EQ(Marker::Gone(), order);

  engine::GameObject* c = scene.CreateGameObject("C", root);
  engine::GameObject* d = scene.CreateGameObject("D", root);
  c->AddComponent<Marker>();
  d->AddComponent<Marker>();
  Marker::Gone().clear();
  QuillLibrary::TransformExt::DestroyImmediateAllChildren(*root->transform());
  EXPECT_EQ(root->ChildCount(), 0u);
  EXPECT_EQ(Marker::Gone(), (std::vector<std::string>{"D", "C"}));
}

TEST_F(SceneTreeTest, ComponentsByTagAndAddedOnDemand) {
  a->SetTag("Obstacle");
  deep->SetTag("Obstacle");
  // A and Deep both carry the tag, but Deep sits under the inactive B, so the plain search sees A
  // alone; passing true below counts both.
  EXPECT_EQ(Components::FindComponentInChildWithTag<Marker>(*root, "Obstacle"),
            a->GetComponent<Marker>());
  EXPECT_EQ(Components::FindComponentsInChildrenWithTag<Marker>(*root, "Obstacle").size(), 1u);
  EXPECT_EQ(Components::FindComponentsInChildrenWithTag<Marker>(*root, "Obstacle", true).size(),
            2u);
  EXPECT_TRUE(Components::FindComponentsInChildrenWithTag<engine::Transform>(*a, "Finish").empty());
  EXPECT_THROW(Components::FindComponentInChildWithTag<Marker>(*root, ""), std::invalid_argument);

  Marker* existing = a->GetComponent<Marker>();
  EXPECT_EQ(Components::GetOrAddComponent<Marker>(*a), existing);
  engine::GameObject* bare = scene.CreateGameObject("Bare");
  Marker* added = Components::GetOrAddComponent<Marker>(*bare);
  EXPECT_NE(added, nullptr);
  EXPECT_EQ(bare->GetComponent<Marker>(), added);
  const std::vector<engine::GameObject*> objects = {a, scene.CreateGameObject("None")};
  // One slot per object in input order, null where there is no Marker, so results match objects by
  // index.
  EXPECT_EQ(Components::GetComponents<Marker>(objects), (std::vector<Marker*>{existing, nullptr}));
}

}  // namespace

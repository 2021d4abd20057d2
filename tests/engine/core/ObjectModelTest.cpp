/*
 * Builds small scenes in a real engine and checks how objects, components and layers behave while
 * they are looked up, destroyed, moved and switched off. The fixture owns an engine with 0.02 s
 * frames, and the tests work on its active scene through raw pointers that stay valid until the
 * object is destroyed. Deferred work needs a call to engine.Frame() before its effect can be seen,
 * so the order of Destroy, Frame and the checks matters. Marker and SubMarker carry an id, which
 * lets a test tell which component a lookup returned and in what order.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

class Marker : public Component {
 public:
  explicit Marker(int id = 0) : id(id) {}
  int id;
};
// Derives from Marker so that a lookup by the base type has a second, derived match, while a
// lookup by SubMarker passes plain Markers over.
class SubMarker : public Marker {
 public:
  using Marker::Marker;
};

class ObjectModelTest : public ::testing::Test {
 protected:
  // Must stay declared before scene: members are initialised in order, and scene binds to what
  // this engine returns.
  Engine engine{{.fixedFrameTime = 0.02f}};
  Scene& scene = *engine.ActiveScene();
};

TEST_F(ObjectModelTest, RefEmptiesAtTheEndOfTheFrameAfterDestroyAndAtOnceAfterDestroyImmediate) {
  GameObject* deferred = scene.CreateGameObject("Deferred");
  GameObject* child = scene.CreateGameObject("Child", deferred);
  Ref<GameObject> deferredRef(deferred);
  // The component sits on the child, not on the object passed to Destroy, so its Ref empties only
  // if destruction reaches down the hierarchy.
  Ref<Marker> componentRef(child->AddComponent<Marker>());
  Destroy(deferred);
  EXPECT_TRUE(deferredRef) << "Destroy takes effect at the end of the frame";
  EXPECT_TRUE(componentRef);
  engine.Frame();
  EXPECT_FALSE(deferredRef);
  EXPECT_FALSE(componentRef) << "components of destroyed children go with them";
  // An emptied Ref throws std::logic_error on access instead of handing out a dangling pointer.
  EXPECT_THROW(deferredRef->Name(), std::logic_error);

  GameObject* now = scene.CreateGameObject("Now");
  Ref<GameObject> nowRef(now);
  Ref<Marker> markerRef(now->AddComponent<Marker>());
  // Destroying one component takes it away at once and leaves its owner alive, as nowRef shows on
  // the lines below.
  DestroyImmediate(markerRef.Get());
  EXPECT_FALSE(markerRef);
  EXPECT_TRUE(nowRef);
  DestroyImmediate(now);
  EXPECT_FALSE(nowRef);
  // Deferred and Now were the roots and both are gone; Child was under Deferred and did not move
  // up to become a root.
  EXPECT_EQ(scene.RootCount(), 0u);
}

// Lookups by type are remembered per object; whatever changes the components has to be seen
// by the next lookup, however many types were asked for before (more than fit in the object).
TEST_F(ObjectModelTest, LookupsSeeEveryChangeOfTheComponents) {
  class Other : public Component {};
  GameObject* object = scene.CreateGameObject("Object");
  // These misses come before any Marker exists. A remembered "none" must be dropped when
  // AddComponent runs, or the lookups in the loop would still return null.
  EXPECT_EQ(object->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(object->GetComponent<Other>(), nullptr);
  EXPECT_NE(object->GetComponent<Transform>(), nullptr);
  Marker* first = object->AddComponent<Marker>(1);
  SubMarker* second = object->AddComponent<SubMarker>(2);
  for (int round = 0; round < 2; ++round) {  // the second round reads what the first kept
    EXPECT_EQ(object->GetComponent<Marker>(), first);
    EXPECT_EQ(object->GetComponent<SubMarker>(), second);
    EXPECT_EQ(object->GetComponent<Other>(), nullptr);
    // The base type matches the derived component too, in the order they were added.
    EXPECT_EQ(object->GetComponents<Marker>(), (std::vector<Marker*>{first, second}));
    // The three are the Transform that the object had from the start, first and second.
    EXPECT_EQ(object->ComponentsOf<Component>().size(), 3u);
  }
  // Disabling hides a component from GetLiveComponent, which moves on to second. GetComponent
  // still returns first below, even when it is both disabled and waiting to be destroyed.
  first->SetEnabled(false);
  EXPECT_EQ(object->GetLiveComponent<Marker>(), second);
  Destroy(first);  // there until the end of the frame
  EXPECT_EQ(object->GetComponent<Marker>(), first);
  engine.Frame();
  EXPECT_EQ(object->GetComponent<Marker>(), second);
  DestroyImmediate(second);
  EXPECT_EQ(object->GetComponent<Marker>(), nullptr);
  EXPECT_TRUE(object->GetComponents<SubMarker>().empty());
  // Other was looked up and missed in both rounds, so this checks once more that adding a
  // component replaces a remembered miss.
  Other* other = object->AddComponent<Other>();
  EXPECT_EQ(object->GetComponent<Other>(), other);
}

TEST_F(ObjectModelTest, LookupsWalkDepthFirstAndSkipInactiveUnlessAsked) {
  //  Root(1) ─ A(2) ─ A1(3, inactive)
  //          └ B(4, SubMarker)
  GameObject* root = scene.CreateGameObject("Root");
  root->AddComponent<Marker>(1);
  GameObject* a = scene.CreateGameObject("A", root);
  a->AddComponent<Marker>(2);
  GameObject* a1 = scene.CreateGameObject("A1", a);
  a1->AddComponent<Marker>(3);
  a1->SetActive(false);
  GameObject* b = scene.CreateGameObject("B", root);
  b->AddComponent<SubMarker>(4);

  auto ids = [](const std::vector<Marker*>& found) {
    std::vector<int> result;
    for (const Marker* marker : found)
      result.push_back(marker->id);
    return result;
  };
  // A1 is inactive, so its 3 is left out; the root's own component comes first.
  EXPECT_EQ(ids(root->GetComponentsInChildren<Marker>()), (std::vector<int>{1, 2, 4}));
  // The order proves the walk is depth first: going level by level would give 1, 2, 4, 3.
  EXPECT_EQ(ids(root->GetComponentsInChildren<Marker>(true)), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(root->GetComponentInChildren<SubMarker>()->id, 4);
  // The search covers A and what lies below it. B holds the SubMarker but is A's sibling, so even
  // with inactive objects included nothing is found.
  EXPECT_EQ(a->GetComponentInChildren<SubMarker>(true), nullptr);
  // The search up starts at the object itself. A1's own 3 is passed over because A1 is inactive,
  // and A's 2 is next; with true, the line below gets 3.
  EXPECT_EQ(a1->GetComponentInParent<Marker>()->id, 2) << "an inactive object is skipped";
  EXPECT_EQ(a1->GetComponentInParent<Marker>(true)->id, 3);
  EXPECT_EQ(scene.FindObjectOfType<SubMarker>()->id, 4);
  EXPECT_EQ(scene.FindObjectsOfType<Marker>(true).size(), 4u);
  EXPECT_EQ(scene.Find("Root/A/A1"), a1);
  EXPECT_EQ(a1->HierarchyPath(), "Root/A/A1");
  EXPECT_FALSE(a1->ActiveInHierarchy());
  EXPECT_TRUE(a1->GetComponent<Marker>() != nullptr) << "GetComponent ignores activity";
}

TEST_F(ObjectModelTest, ReparentingUnderAnInactiveParentDisablesAndTagsAndLayersHold) {
  GameObject* hidden = scene.CreateGameObject("Hidden");
  hidden->SetActive(false);
  GameObject* mover = scene.CreateGameObject("Mover");
  mover->SetTag("Player");
  EXPECT_TRUE(mover->CompareTag("Player"));
  EXPECT_TRUE(mover->SetLayer(Layers::NameToLayer("UI")));
  // Layer 32 is refused with false, and the check below shows that the layer set before it stays.
  EXPECT_FALSE(mover->SetLayer(32));
  EXPECT_EQ(mover->Layer(), Layers::kUI);

  // Activity in the hierarchy depends on the parents, while ActiveSelf is the object's own flag.
  // Reparenting changes the first and leaves the second alone, so moving Mover back to the root
  // makes it active again.
  mover->transform()->SetParent(hidden->transform());
  EXPECT_FALSE(mover->ActiveInHierarchy());
  EXPECT_TRUE(mover->ActiveSelf());
  mover->transform()->SetParent(nullptr);
  EXPECT_TRUE(mover->ActiveInHierarchy());
  EXPECT_EQ(scene.RootCount(), 2u);

  // Has to exist before the refused SetParent, so that the error it logs is captured.
  LogCapture log;
  hidden->transform()->SetParent(mover->transform());
  // Hidden is already under Mover, so this would close a loop. The call logs one error and changes
  // neither parent.
  mover->transform()->SetParent(hidden->transform());
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{
                "Mover: cannot parent an object to itself or one of its descendants"});
  EXPECT_EQ(mover->Parent(), nullptr);
  EXPECT_EQ(hidden->Parent(), mover);
}

TEST_F(ObjectModelTest, SiblingOrderCanBeChanged) {
  GameObject* parent = scene.CreateGameObject("P");
  for (const char* name : {"a", "b", "c"})
    scene.CreateGameObject(name, parent);
  // The order goes from abc to cab when c is put first. Child 1 is then a, and sending it to the
  // end gives cba.
  Transform* c = parent->transform()->GetChild(2);
  c->SetAsFirstSibling();
  EXPECT_EQ(c->GetSiblingIndex(), 0u);
  parent->transform()->GetChild(1)->SetAsLastSibling();
  std::string order;
  for (size_t i = 0; i < parent->ChildCount(); ++i)
    order += parent->Child(i)->Name();
  EXPECT_EQ(order, "cba");
}

TEST(Layers, DefaultAndUIExistAndNamesAreUnique) {
  EXPECT_EQ(Layers::NameToLayer("Default"), 0);
  EXPECT_EQ(Layers::NameToLayer("UI"), 5);
  EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
  EXPECT_TRUE(Layers::Define(8, "Skaters"));
  // Refused because the name already belongs to layer 8; the next call is refused because layer 5
  // is already UI.
  EXPECT_FALSE(Layers::Define(9, "Skaters"));
  EXPECT_FALSE(Layers::Define(5, "Other"));
  // A mask has one bit per layer number, so layers 0 and 8 give 1 + 256 = 257.
  EXPECT_EQ(Layers::Mask({"Default", "Skaters"}), (1u << 0) | (1u << 8));
}

}  // namespace
}  // namespace engine

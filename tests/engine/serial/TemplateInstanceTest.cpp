#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/serial/DocumentReader.h"
#include "engine/serial/DocumentWriter.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/Resources.h"
#include "engine/serial/ResourcesSystem.h"
#include "support/SerialFixture.h"
#include "support/TestTypes.h"

namespace engine {
namespace {

using test::Mover;
using test::Recorder;
using test::Tuning;
using test::Wallet;

// The Yard scene places two instances of Props/Cart: "Blue Cart" with every kind of override and
// an extra child, and "Red Cart" switched off. Records around them refer to the instance roots.
class TemplateInstanceTest : public test::SerialFixtureTest {
 protected:
  const Scene& LoadYard() {
    SceneManager::LoadScene("Yard");
    engine_.Frame();
    EXPECT_EQ(engine_.ActiveScene()->Name(), "Yard");
    return *engine_.ActiveScene();
  }
};

// What Props/Cart's references point at, as one instance sees them.
struct CartParts {
  GameObject* root;
  GameObject* wheel;
  Wallet* purse;
  Mover* mover;
};

CartParts Parts(GameObject& root) {
  Transform* wheel = root.transform()->Find("Wheel");
  return {&root, wheel != nullptr ? wheel->gameObject() : nullptr,
          root.GetComponentInChildren<Wallet>(true), root.GetComponent<Mover>()};
}

bool Near(const glm::vec3& a, const glm::vec3& b) {
  return glm::all(glm::epsilonEqual(a, b, 1e-5f));
}

TEST_F(TemplateInstanceTest, TheRecordOverridesTheRootAndTheRestComesFromTheTemplate) {
  const Scene& yard = LoadYard();
  GameObject* blue = yard.Find("Blue Cart");
  ASSERT_NE(blue, nullptr);
  EXPECT_EQ(blue->Tag(), "Player");
  EXPECT_EQ(blue->Layer(), Layers::kUI);
  Transform& pose = *blue->transform();
  EXPECT_EQ(pose.localPosition(), glm::vec3(2, 0, 0));
  EXPECT_EQ(pose.localScale(), glm::vec3(2, 2, 2));
  // The template's child keeps its local pose under the moved, turned and scaled root.
  EXPECT_TRUE(Near(Parts(*blue).wheel->transform()->position(), glm::vec3(2, 0, -2)));

  const Mover& mover = *Parts(*blue).mover;
  EXPECT_EQ(mover.Speed(), 4.0f);
  EXPECT_EQ(mover.label, "blue");
  // A record-valued field is overridden key by key.
  EXPECT_EQ(mover.range.min, 0.25f);
  EXPECT_EQ(mover.range.max, 5.0f);
  // Fields left out keep the template's values.
  EXPECT_EQ(mover.tuning, Resources::Load<Tuning>("Configs/Tuning"));
  EXPECT_EQ(Parts(*blue).purse->coins, 3);

  // Extra children come after the template's own; an override may name any id of the scene.
  ASSERT_EQ(blue->ChildCount(), 3u);
  EXPECT_EQ(blue->Child(0)->Name(), "Wheel");
  EXPECT_EQ(blue->Child(1)->Name(), "Purse");
  EXPECT_EQ(blue->Child(2)->Name(), "Flag");
  EXPECT_EQ(mover.target, blue->Child(2));

  GameObject* red = yard.Find("Red Cart");
  ASSERT_NE(red, nullptr);
  EXPECT_FALSE(red->ActiveSelf());
  EXPECT_EQ(red->Tag(), "Prop");
  EXPECT_EQ(red->transform()->localPosition(), glm::vec3(0, 0, 5));
  EXPECT_EQ(Parts(*red).mover->label, "");
}

TEST_F(TemplateInstanceTest, EachInstancePointsAtItsOwnObjectsAndTheSceneAtItsRoot) {
  const Scene& yard = LoadYard();
  const CartParts blue = Parts(*yard.Find("Blue Cart"));
  const CartParts red = Parts(*yard.Find("Red Cart"));
  for (const CartParts& cart : {blue, red}) {
    EXPECT_EQ(cart.mover->wallet, cart.purse);
    ASSERT_EQ(cart.mover->waypoints.size(), 2u);
    EXPECT_EQ(cart.mover->waypoints[0], cart.root);
    EXPECT_EQ(cart.mover->waypoints[1], cart.wheel);
    EXPECT_EQ(cart.purse->owner, cart.mover);
    EXPECT_EQ(cart.root->GetComponent<Recorder>()->wallet, cart.purse);
  }
  EXPECT_EQ(red.mover->target, red.wheel);

  // The instance's id names its root, and a component reference picks the root's component.
  EXPECT_EQ(yard.Find("Early")->GetComponent<Recorder>()->mover, blue.mover);
  EXPECT_EQ(yard.Find("Watcher")->GetComponent<Wallet>()->owner, red.mover);

  // Neither instance shares state with the other or with the template.
  blue.purse->coins = 10;
  EXPECT_EQ(red.purse->coins, 3);
  DestroyImmediate(red.wheel);
  EXPECT_FALSE(red.mover->target);
  EXPECT_FALSE(red.mover->waypoints[1]);
  EXPECT_TRUE(blue.mover->waypoints[1]);
  const Ref<Template> cart = Resources::Load<Template>("Props/Cart");
  ASSERT_TRUE(cart);
  EXPECT_EQ(cart->Root().GetComponentInChildren<Wallet>(true)->coins, 3);
  EXPECT_TRUE(cart->Root().GetComponent<Mover>()->target);
  EXPECT_EQ(cart->Root().GetComponent<Mover>()->label, "");
}

TEST_F(TemplateInstanceTest, EveryComponentOfTheSceneExistsBeforeTheFirstOnCreate) {
  LoadYard();
  // Early refers to the Blue Cart's Mover, and each cart's Recorder to its Purse's Wallet, both
  // made later in hierarchy order. The switched-off Red Cart gets no hooks.
  EXPECT_EQ(Recorder::Calls(),
            (std::vector<std::string>{"Early.OnCreate(mover)", "Early.OnEnable",
                                      "Blue Cart.OnCreate(wallet)", "Blue Cart.OnEnable",
                                      "Wheel.OnCreate", "Wheel.OnEnable", "Flag.OnCreate",
                                      "Flag.OnEnable"}));
  Recorder::Calls().clear();
  engine_.Frame();
  EXPECT_EQ(Recorder::Calls(),
            (std::vector<std::string>{"Early.OnFirstFrame", "Blue Cart.OnFirstFrame",
                                      "Wheel.OnFirstFrame", "Flag.OnFirstFrame"}));
}

TEST_F(TemplateInstanceTest, ATemplateBuiltOnAnotherKeepsItsReferencesInEachCopy) {
  // Gold Cart is an instance of Cart with an override pointing at its own extra child.
  const Ref<Template> gold = Resources::Load<Template>("Props/Gold Cart");
  ASSERT_TRUE(gold);
  GameObject* first = Instantiate(*gold);
  GameObject* second = Instantiate(*gold);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  for (GameObject* copy : {first, second}) {
    const CartParts parts = Parts(*copy);
    EXPECT_EQ(copy->Name(), "Gold Cart");
    EXPECT_EQ(parts.mover->label, "gold");
    EXPECT_EQ(parts.mover->target, copy->transform()->Find("Bell")->gameObject());
    EXPECT_EQ(parts.mover->wallet, parts.purse);
    EXPECT_EQ(parts.mover->waypoints[0], copy);
    EXPECT_EQ(parts.purse->owner, parts.mover);
  }
  // The template it was built on is loaded once and left as it was.
  const Ref<Template> cart = Resources::Load<Template>("Props/Cart");
  ASSERT_TRUE(cart);
  EXPECT_EQ(cart->Root().GetComponent<Mover>()->label, "");
}

TEST_F(TemplateInstanceTest, InstancesAreWrittenExpandedAndReadBackTheSame) {
  const Scene& yard = LoadYard();
  const DocumentWriter writer;
  const Json written = writer.WriteScene(yard);
  EXPECT_EQ(written.dump().find("\"template\""), std::string::npos);
  const Json& blue = written["objects"][1];
  EXPECT_EQ(blue["name"], "Blue Cart");
  EXPECT_EQ(blue["components"][0]["fields"]["target"], "Blue Cart/Flag");
  EXPECT_EQ(blue["components"][0]["fields"]["wallet"], "Blue Cart/Purse/Wallet");
  EXPECT_EQ(written["objects"][2]["components"][0]["fields"]["target"], "Red Cart/Wheel");

  Scene again("Yard");
  ReadContext context(Registry::Default(), {"scene", "Yard", {}});
  ASSERT_TRUE(DocumentReader(context).ReadScene(written, again)) << context.ErrorLine();
  EXPECT_EQ(writer.WriteScene(again), written);
}

}  // namespace
}  // namespace engine

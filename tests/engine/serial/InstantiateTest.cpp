/*
 * Checks copying a hierarchy of objects, from a template or from a live object, into the active
 * scene. Most tests instantiate one Cart template whose parts refer to each other: references
 * inside the hierarchy must lead to the copy's own parts, while assets and objects outside it stay
 * shared. Others cover the order of the lifecycle hooks, placement, and the refusal of
 * unregistered components. The hooks are read from a shared call list, which is cleared before a
 * step that should be seen alone.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"
#include "support/SerialFixture.h"
#include "support/TestTypes.h"

namespace engine {
namespace {

using test::Mover;
using test::Recorder;
using test::Tuning;
using test::Wallet;

class InstantiateTest : public test::SerialFixtureTest {
 protected:
  void SetUp() override {
    SerialFixtureTest::SetUp();
    cart_ = Resources::Load<Template>("Props/Cart");
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can dereference cart_
    // without checking it.
    ASSERT_TRUE(cart_);
  }

  Ref<Template> cart_;
};

// Every reference of the Cart template, as seen from one instance.
struct CartParts {
  GameObject* root;
  GameObject* wheel;
  Mover* mover;
  Wallet* wallet;
};

// Looks the parts up afresh on each call and needs the "Wheel" child to exist, so it cannot be
// used on an instance whose wheel has been destroyed.
CartParts Parts(GameObject& root) {
  return {&root, root.transform()->Find("Wheel")->gameObject(), root.GetComponent<Mover>(),
          root.GetComponentInChildren<Wallet>()};
}

TEST_F(InstantiateTest, InstancePointsItsReferencesAtItsOwnObjects) {
  GameObject* first = Instantiate(*cart_);
  GameObject* second = Instantiate(*cart_);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);

  // With two instances, a reference wrongly left pointing at the template or at the other instance
  // fails on at least one of them.
  for (GameObject* instance : {first, second}) {
    const CartParts parts = Parts(*instance);
    EXPECT_EQ(parts.mover->target, parts.wheel);
    EXPECT_EQ(parts.mover->wallet, parts.wallet);
    ASSERT_EQ(parts.mover->waypoints.size(), 2u);
    EXPECT_EQ(parts.mover->waypoints[0], parts.root);
    EXPECT_EQ(parts.mover->waypoints[1], parts.wheel);
    EXPECT_EQ(parts.wallet->owner, parts.mover);
    EXPECT_EQ(parts.wallet->coins, 3);
    EXPECT_EQ(parts.root->scene(), engine_.ActiveScene());
  }
  // Assets are shared, not copied.
  const Ref<Tuning> tuning = Resources::Load<Tuning>("Configs/Tuning");
  EXPECT_EQ(Parts(*first).mover->tuning, tuning);
  EXPECT_EQ(Parts(*second).mover->tuning, tuning);

  // The instances are independent of each other and of the template.
  Parts(*first).wallet->coins = 10;
  EXPECT_EQ(Parts(*second).wallet->coins, 3);
  const GameObject& prototype = cart_->Root();
  EXPECT_EQ(prototype.GetComponentInChildren<Wallet>(true)->coins, 3);
  // Instantiating must not redirect the prototype's own references: its target still lives in the
  // prototype's scene, not the active one.
  EXPECT_EQ(prototype.GetComponent<Mover>()->target.Get()->scene(), prototype.scene());
  // Fetched before the wheel is destroyed, because Parts would then fail to find it.
  Mover* firstMover = Parts(*first).mover;
  DestroyImmediate(Parts(*first).wheel);
  EXPECT_FALSE(firstMover->target);
  EXPECT_TRUE(Parts(*second).mover->target);
  EXPECT_TRUE(prototype.GetComponent<Mover>()->target);
}

TEST_F(InstantiateTest, EveryComponentExistsBeforeTheFirstOnCreate) {
  // Creation calls OnCreate and OnEnable object by object, parent first; OnFirstFrame waits until
  // a frame runs.
  Instantiate(*cart_);
  // The root's Recorder refers to the Purse's Wallet, a child created after it.
  EXPECT_EQ(Recorder::Calls(), (std::vector<std::string>{"Cart.OnCreate(wallet)", "Cart.OnEnable",
                                                         "Wheel.OnCreate", "Wheel.OnEnable"}));
  Recorder::Calls().clear();
  engine_.Frame();
  EXPECT_EQ(Recorder::Calls(),
            (std::vector<std::string>{"Cart.OnFirstFrame", "Wheel.OnFirstFrame"}));
}

TEST_F(InstantiateTest, PlacesTheCopyUnderAParentAndAtAPose) {
  GameObject* holder = engine_.ActiveScene()->CreateGameObject("Holder");
  holder->transform()->SetPosition(glm::vec3(10, 0, 0));

  // Without a pose the template's local pose holds under the parent.
  GameObject* kept = Instantiate(*cart_, holder->transform());
  EXPECT_EQ(kept->Parent(), holder);
  EXPECT_EQ(kept->transform()->localPosition(), glm::vec3(0, 0, 5));
  // The holder's (10, 0, 0) plus the local (0, 0, 5) gives (10, 0, 5).
  EXPECT_EQ(kept->transform()->position(), glm::vec3(10, 0, 5));

  // With one, the pose is in world space.
  const glm::quat turned = EulerToQuat(glm::vec3(0, 90, 0));
  // The holder's offset must not be added to a given pose: the copy stands at (1, 2, 3) itself.
  // The quarter turn about y carries local x to negative z, so the wheel is expected one unit
  // back, at z 2.
  GameObject* posed = Instantiate(*cart_, holder->transform(), glm::vec3(1, 2, 3), turned);
  EXPECT_EQ(posed->Parent(), holder);
  EXPECT_TRUE(
      glm::all(glm::epsilonEqual(posed->transform()->position(), glm::vec3(1, 2, 3), 1e-5f)));
  EXPECT_TRUE(glm::all(
      glm::epsilonEqual(Parts(*posed).wheel->transform()->position(), glm::vec3(1, 2, 2), 1e-5f)));

  GameObject* root = Instantiate(*cart_, glm::vec3(0, 1, 0), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(root->Parent(), nullptr);
  EXPECT_EQ(root->transform()->position(), glm::vec3(0, 1, 0));
  // Only the holder and the last copy are roots, since the other two copies hang under the holder.
  EXPECT_EQ(engine_.ActiveScene()->RootCount(), 2u);
}

TEST_F(InstantiateTest, CopiesALiveObjectWithDeclaredFieldsOnly) {
  GameObject* original = Instantiate(*cart_);
  Parts(*original).wallet->coins = 7;
  Parts(*original).wallet->spent = 5;
  Parts(*original).mover->SetSpeed(3.0f);
  Parts(*original).wheel->SetActive(false);
  // Clears the original's hooks and any caused by deactivating its wheel, so that the list below
  // belongs to the copy alone.
  Recorder::Calls().clear();

  GameObject* copy = Instantiate(*original);
  const CartParts parts = Parts(*copy);
  EXPECT_NE(copy, original);
  EXPECT_EQ(parts.wallet->coins, 7);
  EXPECT_EQ(parts.wallet->spent, 0);  // run-time state starts afresh
  EXPECT_EQ(parts.mover->Speed(), 3.0f);
  EXPECT_EQ(parts.mover->target, parts.wheel);
  EXPECT_EQ(parts.wallet->owner, parts.mover);
  // The wheel's inactive state is copied along with its fields.
  EXPECT_FALSE(parts.wheel->ActiveSelf());
  // The inactive wheel gets no hooks.
  EXPECT_EQ(Recorder::Calls(),
            (std::vector<std::string>{"Cart.OnCreate(wallet)", "Cart.OnEnable"}));

  // A reference leaving the copied hierarchy stays shared.
  GameObject* outside = engine_.ActiveScene()->CreateGameObject("Outside");
  Parts(*original).mover->target = outside;
  // The target is not part of the copied hierarchy, so there is no counterpart to redirect it to.
  EXPECT_EQ(Parts(*Instantiate(*original)).mover->target, outside);
}

class Unlisted : public Component {};

TEST_F(InstantiateTest, RefusesAnObjectWithAnUnregisteredComponent) {
  GameObject* original = engine_.ActiveScene()->CreateGameObject("Odd");
  // The unregistered component sits on a child, so the check has to cover the whole hierarchy and
  // not just the root.
  engine_.ActiveScene()->CreateGameObject("Leaf", original)->AddComponent<Unlisted>();
  const size_t before = engine_.ActiveScene()->ObjectCount();
  LogCapture log;
  EXPECT_EQ(Instantiate(*original), nullptr);
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"cannot instantiate \"Odd\": its Unlisted on \"Odd/Leaf\" is "
                                     "not a registered component type"});
  // An unchanged object count shows that the refusal leaves no partial copy behind.
  EXPECT_EQ(engine_.ActiveScene()->ObjectCount(), before);
}

}  // namespace
}  // namespace engine

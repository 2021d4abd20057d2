/*
 * Instantiates the skater templates from the real content folder and checks the parts a level
 * reaches for. The test goes through nine player skins and then the partner; both kinds pass
 * through ExpectSkater, which holds the animator's controller against the trick catalogue loaded
 * at the start. A log capture opened first stays in force throughout, so an error logged by any
 * load or instantiation fails the test at its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/IKInteraction.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"
#include "game/skaters/AnimEvents.h"
#include "game/skaters/Partner.h"
#include "game/skaters/Player.h"
#include "game/skaters/PlayerModelRef.h"
#include "game/skaters/TricksConfig.h"
#include "game/testkit/GameTestKit.h"

namespace {

// Everything a skater template must carry for the level to drive it: its tag, a solid collider
// and a kinematic body, and an animator whose controller knows every trick.
void ExpectSkater(engine::GameObject& root, const char* tag, engine::Animator* anim,
                  const TricksConfig& tricks) {
  EXPECT_EQ(root.Tag(), tag);
  auto* body = root.GetComponent<engine::Rigidbody>();
  // A fatal assertion leaves only this helper. The caller carries on afterwards, so its own checks
  // must not count on anything established here.
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isKinematic);
  auto* collider = root.GetComponent<engine::CapsuleCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_FALSE(collider->isTrigger);
  ASSERT_NE(anim, nullptr);
  ASSERT_NE(anim->Controller(), nullptr);
  for (int i = 0; i < tricks.Count(); ++i) {
    // The one trigger name has to exist twice in the controller, as a state and as a parameter.
    // Index 0 is a valid hit, hence the comparison with >= 0.
    const std::string& trigger = tricks.GetTrick(i).animatorTrigger;
    EXPECT_GE(anim->Controller()->FindState(trigger), 0) << trigger;
    EXPECT_GE(anim->Controller()->FindParameter(trigger), 0) << trigger;
  }
  for (const char* state : {"Skate Run", "IdleMenu", "Skate Back", "Fall"})
    EXPECT_GE(anim->Controller()->FindState(state), 0) << state;
}

TEST(SkaterTemplates, EverySkinAndThePartnerCarryWhatTheLevelDrives) {
  // Declared ahead of the world so that errors logged while the engine is set up are caught as
  // well.
  engine::LogCapture log;
  gametest::GameWorld world;
  // Has to come before the first Load, since the asset names below are relative to this root.
  engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
  const auto tricks = engine::Resources::Load<TricksConfig>("Configs/TricksConfig");
  ASSERT_TRUE(tricks);
  for (const char* character : {"Mia", "Leo", "Yuna"}) {
    for (int skin = 0; skin < 3; ++skin) {
      // Gives names from "Skaters/Mia 0" to "Skaters/Yuna 2"; the trace adds the name to any
      // failure inside the loop.
      const std::string path = std::string("Skaters/") + character + " " + std::to_string(skin);
      SCOPED_TRACE(path);
      const auto model = engine::Resources::Load<engine::Template>(path);
      ASSERT_TRUE(model);
      engine::GameObject* copy = engine::Instantiate(*model);
      ASSERT_NE(copy, nullptr);
      auto* player = copy->GetComponent<Player>();
      ASSERT_NE(player, nullptr);
      auto* ref = copy->GetComponentInChildren<PlayerModelRef>();
      ASSERT_NE(ref, nullptr);
      ExpectSkater(*copy, "Player", ref->Anim(), *tricks);
      ASSERT_NE(ref->HipsParent(), nullptr);
      EXPECT_EQ(ref->HipsParent()->gameObject()->Name(), "Hips");
      auto* events = ref->gameObject()->GetComponent<AnimEvents>();
      ASSERT_NE(events, nullptr);
      // The receiver of the clip events sits beside the model reference, which may be below the
      // root. It must point to the player of this copy, so the link has to survive instantiation.
      EXPECT_EQ(events->Player(), player);
      EXPECT_EQ(player->CameraPositions().size(), 4u);
      EXPECT_NE(player->HipsGrabTarget(), nullptr);
      EXPECT_NE(player->PartnerPoint(), nullptr);
      EXPECT_NE(player->PartnerCoupleMovePoint(), nullptr);
      // Events 0 to 3 are what the clips key: take-off, landing, spin entry, crouch drop.
      EXPECT_EQ(player->animationEvents.size(), 4u);
    }
  }
  const auto partnerModel = engine::Resources::Load<engine::Template>("Skaters/Partner");
  ASSERT_TRUE(partnerModel);
  engine::GameObject* partner = engine::Instantiate(*partnerModel);
  auto* skater = partner->GetComponent<Partner>();
  ASSERT_NE(skater, nullptr);
  ExpectSkater(*partner, "Partner", skater->Anim(), *tricks);
  ASSERT_NE(skater->GrabSystem(), nullptr);
  // Each grabbing effector is a two-bone arm the interaction system can drive.
  std::vector<std::string> chains;
  for (auto* chain : skater->GrabSystem()->gameObject()->GetComponents<engine::TwoBoneIK>())
    chains.push_back(chain->effector);
  // Compared as ordered lists: a missing, extra or doubled arm fails, and so does one whose
  // component stands in a different order from the effectors.
  EXPECT_EQ(chains, skater->effectors);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty())
      << ::testing::PrintToString(log.Texts(engine::LogLevel::Error));
}

}  // namespace

/*
 * Writes a scene around one Obstacle, enters it and checks what the obstacle does to its children.
 * Load returns the component before a frame has run, so a test can still look at the authored
 * state or add components. The first frame then does the setup: it picks the models, collects the
 * melons and adds a camera trigger where one is asked for. After that the tests call the burst
 * methods directly and read the result from the scene.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/activities/Obstacle.h"
#include "game/camera/CameraChangeTrigger.h"
#include "game/testkit/GameTestKit.h"

namespace {

// An obstacle as a stage template holds it: every model and trigger switched on, two melons
// (one of them switched off) and a bare melon without pieces.
std::string ObstacleScene(const std::string& obstacleFields) {
  const char* models = R"("children": [{"name": "Spin"}, {"name": "Jump"}, {"name": "Crouch"}])";
  // The pieces start kinematic and without gravity, so they hang in place until a burst frees
  // them, and later only the burst moves them.
  const char* piece = R"("components": [{"type": "SphereCollider", "fields": {"radius": 0.2}},
                         {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}])";
  // The caller's fields go in first and a comma follows them, so obstacleFields must hold at least
  // one field for the JSON to parse. The ids let the Obstacle's fields point at objects further
  // down in the same text.
  return std::string(R"({"objects": [{"name": "Obstacle", "position": [0, 0, 40],
      "components": [{"type": "Obstacle", "fields": {)") +
         obstacleFields + R"(, "playerObstacles": "pm", "partnerObstacles": "qm",
          "playerObstacleStart": "ps", "partnerObstacleStart": "qs"}}],
      "children": [
        {"name": "Player Models", "id": "pm", )" +
         models + R"(},
        {"name": "Partner Models", "id": "qm", )" +
         models + R"(},
        {"name": "Player Start", "id": "ps", "tag": "ObstacleStart",
         "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]},
        {"name": "Partner Start", "id": "qs", "tag": "ObstacleStart",
         "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]},
        {"name": "Melon", "position": [0, 1, 0],
         "components": [{"type": "Melon", "fields": {"force": 500, "radius": 2, "splashVFX": "splash"}}],
         "children": [
           {"name": "Splash", "id": "splash", "active": false},
           {"name": "Left", "position": [-0.5, 0, 0], )" +
         piece + R"(},
           {"name": "Right", "position": [0.5, 0, 0], )" +
         piece + R"(}]},
        {"name": "Resting Melon", "active": false, "components": [{"type": "Melon"}]},
        {"name": "Bare Melon", "components": [{"type": "Melon", "fields": {"splashVFX": "bare"}}],
         "children": [{"name": "Bare Splash", "id": "bare", "active": false}]}]}]})";
}

class ObstacleTest : public ::testing::Test {
 protected:
  Obstacle& Load(const std::string& fields) {
    // The scene has to be written before Enter can find it by name.
    content.WriteScene("Obstacle", ObstacleScene(fields));
    scene = world.Enter("Obstacle");
    EXPECT_NE(scene, nullptr);
    return *scene->Find("Obstacle")->GetComponent<Obstacle>();
  }
  bool Active(const std::string& path) const {
    // Looks at the whole parent chain, so a model also counts as hidden when its lane's holder is
    // switched off.
    return scene->Find("Obstacle/" + path)->ActiveInHierarchy();
  }
  // Which of a lane's models and its start trigger are visible, as "Jump+start" or "-".
  std::string Lane(const std::string& lane) const {
    std::string shown;
    for (const char* model : {"Spin", "Jump", "Crouch"}) {
      if (Active(lane + " Models/" + model))
        shown += (shown.empty() ? "" : "+") + std::string(model);
    }
    if (Active(lane + " Start")) shown += "+start";
    return shown.empty() ? "-" : shown;
  }

  gametest::GameWorld world;
  gametest::TempContent content;
  engine::Scene* scene = nullptr;
};

struct LaneCase {
  const char* name;
  std::string fields;
  std::string player;
  std::string partner;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw fields.
void PrintTo(const LaneCase& row, std::ostream* out) {
  *out << row.name;
}

class ObstacleLaneTest : public ObstacleTest, public ::testing::WithParamInterface<LaneCase> {};

TEST_P(ObstacleLaneTest, TheFirstFrameShowsExactlyTheDemandedModel) {
  Load(GetParam().fields);
  // Entering the scene must not run the setup yet; otherwise the check after the frame would prove
  // nothing about that frame.
  EXPECT_EQ(Lane("Player"), "Spin+Jump+Crouch+start") << "as authored, before the first frame";
  world.engine.RunFrames(1);
  EXPECT_EQ(Lane("Player"), GetParam().player);
  EXPECT_EQ(Lane("Partner"), GetParam().partner);
}

// The first case leaves showPartnerObstacle out, so it also pins the default, which is to show the
// partner's lane.
INSTANTIATE_TEST_SUITE_P(
    Lanes, ObstacleLaneTest,
    ::testing::Values(
        LaneCase{"BothLanesSpin", R"("obstacleIndex": 0)", "Spin+start", "Spin+start"},
        LaneCase{"BothLanesJump", R"("obstacleIndex": 1, "showPartnerObstacle": true)",
                 "Jump+start", "Jump+start"},
        LaneCase{"PlayerLaneAloneCrouch", R"("obstacleIndex": 2, "showPartnerObstacle": false)",
                 "Crouch+start", "-"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObstacleTest, AMoveWithoutAModelFailsNamingTheObstacleAndLane) {
  // With three models the valid indices are 0 to 2, so 3 is the first one past the end.
  Load(R"("obstacleIndex": 3)");
  engine::LogCapture log;
  world.engine.RunFrames(1);
  // An assertion that stops the test, because front() below needs an entry. The partner's lane
  // lacks the same model, yet no second error is logged.
  ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
  const std::string error = log.Texts(engine::LogLevel::Error).front();
  EXPECT_NE(error.find("Obstacle \"Obstacle\": playerObstacles has no model for move index 3 (it "
                       "has 3)"),
            std::string::npos)
      << error;
  EXPECT_EQ(Lane("Player"), "-") << "hidden before the failure";
}

TEST_F(ObstacleTest, MelonsBurstApartAsAForceAndABareMelonDoesNothing) {
  Obstacle& obstacle = Load(R"("obstacleIndex": 0)");
  world.engine.RunFrames(1);
  // The two are Melon and Bare Melon: having no pieces does not keep a melon out of the list,
  // being inactive does.
  ASSERT_EQ(obstacle.melons.size(), 2u) << "the switched-off melon is not collected";
  auto* left = scene->Find("Obstacle/Melon/Left")->GetComponent<engine::Rigidbody>();
  auto* right = scene->Find("Obstacle/Melon/Right")->GetComponent<engine::Rigidbody>();
  world.engine.RunFrames(5);
  // World position: obstacle (0, 0, 40) plus melon (0, 1, 0) plus piece (-0.5, 0, 0).
  EXPECT_EQ(left->transform()->position(), glm::vec3(-0.5f, 1.0f, 40.0f)) << "held until hit";

  obstacle.ExplodeMelons();
  EXPECT_FALSE(left->isKinematic);
  EXPECT_TRUE(Active("Melon/Splash"));
  // Without pieces to throw, the bare melon does not even show its splash, although it has one
  // set.
  EXPECT_FALSE(Active("Bare Melon/Bare Splash"));
  world.engine.RunFrames(2);  // at least one physics step
  // 500 N at a quarter of the radius, for one 0.02 s step on 1 kg: 7.5 m/s (an impulse would
  // give 375 m/s).
  EXPECT_NEAR(left->Velocity().x, -7.5f, 0.01f);
  EXPECT_NEAR(right->Velocity().x, 7.5f, 0.01f);
  // The pieces sit level with the melon's centre and have no gravity, so the push is purely
  // sideways.
  EXPECT_NEAR(left->Velocity().y, 0.0f, 1e-4f);
}

TEST_F(ObstacleTest, MelonsDestroyedBeforeTheHitAreSkipped) {
  Obstacle& obstacle = Load(R"("obstacleIndex": 0)");
  world.engine.RunFrames(1);
  // Destroyed after the first frame collected it, so the obstacle's list still has an entry for it
  // when the burst comes.
  engine::DestroyImmediate(scene->Find("Obstacle/Melon"));
  engine::LogCapture log;
  obstacle.ExplodeMelons();
  // Counts lines of every level, so even a warning about the lost melon would fail here.
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(ObstacleTest, TheBurstHidesTheAnimatedModelAndPlaysTheEffect) {
  Obstacle& obstacle = Load(R"("obstacleIndex": 0)");
  world.engine.RunFrames(1);
  EXPECT_FALSE(obstacle.PlayBurst()) << "no effect below it";

  engine::GameObject* model = scene->Find("Obstacle/Player Models/Spin");
  // The model needs an Animator to be the one the burst hides; the scene's models come without
  // one.
  model->AddComponent<engine::Animator>();
  auto* effect = scene->CreateGameObject("Burst", scene->Find("Obstacle"))
                     ->AddComponent<engine::ParticleSystem>();
  // Starting from a stopped effect makes the later IsPlaying check prove that PlayBurst started
  // it.
  effect->Stop(true);  // it played on being added
  ASSERT_FALSE(effect->IsPlaying());
  EXPECT_TRUE(obstacle.PlayBurst());
  EXPECT_TRUE(effect->IsPlaying());
  // ActiveSelf shows that the model itself was switched off, not one of its parents.
  EXPECT_FALSE(model->ActiveSelf());
}

TEST_F(ObstacleTest, APostCameraTargetAddsACameraTriggerOnThePlayersStart) {
  Obstacle& obstacle = Load(R"("postCameraTarget": 2)");
  world.engine.RunFrames(1);
  auto* trigger = obstacle.GetComponent<CameraChangeTrigger>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->TargetCollider(), obstacle.playerObstacleStart.Get());
  EXPECT_EQ(trigger->PostCameraTarget(), 2);
  // A trigger built here supplies the defaults, so the test shows that setup leaves these three
  // settings alone without repeating their numbers.
  const CameraChangeTrigger fresh;
  EXPECT_EQ(trigger->Duration(), fresh.Duration());
  EXPECT_EQ(trigger->delay, fresh.delay);
  EXPECT_EQ(trigger->partnerCanTrigger, fresh.partnerCanTrigger);
  // A second frame must not add a second trigger.
  world.engine.RunFrames(1);
  EXPECT_EQ(obstacle.gameObject()->GetComponents<CameraChangeTrigger>().size(), 1u);
}

TEST_F(ObstacleTest, AnAuthoredCameraTriggerIsKeptAndWithoutATargetNoneIsAdded) {
  Obstacle& obstacle = Load(R"("postCameraTarget": 2)");
  // Added between Load and the first frame, so it is already there when the setup looks for one.
  // Its target 0 and the partner's collider differ from what setup would choose (2 and the
  // player's collider), so an overwrite would show.
  auto* authored = obstacle.gameObject()->AddComponent<CameraChangeTrigger>();
  authored->SetPostCameraTarget(0);
  authored->SetTargetCollider(obstacle.partnerObstacleStart.Get());
  world.engine.RunFrames(1);
  ASSERT_EQ(obstacle.gameObject()->GetComponents<CameraChangeTrigger>().size(), 1u);
  EXPECT_EQ(authored->PostCameraTarget(), 0);
  EXPECT_EQ(authored->TargetCollider(), obstacle.partnerObstacleStart.Get());

  // Loads a fresh scene, in which -1 stands for no target.
  Obstacle& plain = Load(R"("postCameraTarget": -1)");
  world.engine.RunFrames(1);
  EXPECT_EQ(plain.GetComponent<CameraChangeTrigger>(), nullptr);
}

TEST_F(ObstacleTest, TheLayoutPreviewHoldsTheIndexToTheModelsThereAre) {
  Obstacle& obstacle = Load(R"("obstacleIndex": 7, "showPartnerObstacle": false)");
  // No frame is run here: the preview does the choosing by itself. It pulls 7 back to the last
  // index, 2, whereas the first frame reports an index past the end as an error.
  obstacle.PreviewLayout();
  EXPECT_EQ(obstacle.ObstacleIndex(), 2);
  EXPECT_EQ(Lane("Player"), "Crouch+start");
  EXPECT_EQ(Lane("Partner"), "-");
}

}  // namespace

/*
 * Runs scene changes through the SceneManager and compares the hooks that Recorder components note
 * down. A requested load takes effect only when a frame runs, so the tests alternate requests with
 * frames and empty the call list between steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/serial/Resources.h"
#include "engine/serial/ResourcesSystem.h"
#include "support/SerialFixture.h"
#include "support/TestTypes.h"

namespace engine {
namespace {

using test::Recorder;

class SceneLoadTest : public test::SerialFixtureTest {
 protected:
  // Swaps the shared list with an empty one, so each call returns the hooks recorded since the
  // previous call.
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls;
    calls.swap(Recorder::Calls());
    return calls;
  }
};

TEST_F(SceneLoadTest, LoadsARealSceneWithHooksInHierarchyOrder) {
  SceneManager::LoadScene("Rink");
  engine_.Frame();  // the switch happens at the end of this frame
  EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Rink");
  // Each object is created and enabled before the next one is touched. OnFirstFrame waits for the
  // following frame, because the switch came at the end of this one.
  EXPECT_EQ(TakeCalls(),
            (std::vector<std::string>{"Keeper.OnCreate", "Keeper.OnEnable", "Child.OnCreate",
                                      "Child.OnEnable", "Ice.OnCreate", "Ice.OnEnable"}));
  engine_.Frame();
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Keeper.OnFirstFrame", "Child.OnFirstFrame",
                                                   "Ice.OnFirstFrame"}));
  const Scene& rink = *engine_.ActiveScene();
  EXPECT_EQ(rink.Find("Ice")->transform()->position(), glm::vec3(0, -1, 0));
  EXPECT_FALSE(rink.Find("Off")->ActiveSelf());
  EXPECT_EQ(rink.ObjectCount(), 4u);
}

TEST_F(SceneLoadTest, KeptObjectsSurviveTheNextLoad) {
  SceneManager::LoadScene("Rink");
  engine_.RunFrames(2);
  const Ref<GameObject> keeper = engine_.ActiveScene()->Find("Keeper");
  DontDestroyOnLoad(keeper.Get());
  TakeCalls();

  SceneManager::LoadScene("Hall");
  engine_.Frame();
  // No hook of Keeper appears, as a kept object is neither disabled nor destroyed, and Ice is torn
  // down before Hall is created.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Ice.OnDisable", "Ice.OnDestroy",
                                                   "Hall.OnCreate", "Hall.OnEnable"}));
  ASSERT_TRUE(keeper);
  EXPECT_EQ(keeper->scene(), &engine_.PersistentScene());
  EXPECT_TRUE(keeper->ActiveInHierarchy());
  EXPECT_EQ(engine_.ActiveScene()->Name(), "Hall");
}

TEST_F(SceneLoadTest, ABadSceneKeepsTheCurrentOne) {
  SceneManager::LoadScene("Hall");
  engine_.RunFrames(2);
  TakeCalls();
  LogCapture log;
  SceneManager::LoadScene("Nowhere");
  engine_.Frame();
  // A failed build leaves the running scene untouched: not even OnDisable is called.
  EXPECT_EQ(engine_.ActiveScene()->Name(), "Hall");
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"scene \"Nowhere\" (" AXEL_TEST_FIXTURES
                                     "/serial/scenes/Nowhere.json): no such file"});
}

TEST_F(SceneLoadTest, AsyncLoadWaitsForActivation) {
  const auto operation = SceneManager::LoadSceneAsync("Rink");
  // Has to be set before the first frame, which could otherwise activate the scene. While held
  // back, progress stays at 0.9.
  operation->SetAllowSceneActivation(false);
  engine_.RunFrames(2);
  EXPECT_FALSE(operation->IsDone());
  EXPECT_FLOAT_EQ(operation->Progress(), 0.9f);
  EXPECT_TRUE(TakeCalls().empty());  // built, not running

  operation->SetAllowSceneActivation(true);
  engine_.Frame();
  EXPECT_TRUE(operation->IsDone());
  EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Rink");
  // OnCreate and OnEnable for three recorders make six; OnFirstFrame would need another frame.
  EXPECT_EQ(TakeCalls().size(), 6u);
}

}  // namespace
}  // namespace engine

/*
 * Pins down the order in which the engine calls component hooks. A scene source builds a small
 * level of recorders, each recorder appends its hooks to the shared list g_calls, and a table of
 * scenarios drives an engine and compares the whole list. Separate tests cover failed and
 * held-back scene loads, and hooks or systems that throw. The list outlives each engine, so tests
 * clear it before the part they measure.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::vector<std::string> g_calls;

// Writes "<object>.<hook>" for every hook it receives.
class Recorder : public Component {
 public:
  void OnCreate() override { Note("OnCreate"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnFirstFrame() override { Note("OnFirstFrame"); }
  void OnUpdate() override { Note("OnUpdate"); }
  void OnLateUpdate() override { Note("OnLateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  // Reads the owner's name at the moment of the call, so the object must still be attached during
  // OnDestroy.
  void Note(const char* hook) { g_calls.push_back(gameObject()->Name() + "." + hook); }
};

// Builds "Level": Root with children A and B, each with a Recorder.
class CodeSceneSource : public SceneSource {
 public:
  // An unknown name is logged and answered with null, which the engine takes as a failed load. The
  // order of creation here, Root, A, B, is the order the expected lists rely on.
  std::unique_ptr<Scene> BuildScene(const std::string& name) override {
    if (name != "Level") {
      Log::Error("no scene " + name);
      return nullptr;
    }
    auto scene = std::make_unique<Scene>(name);
    GameObject* root = scene->CreateGameObject("Root");
    root->AddComponent<Recorder>();
    scene->CreateGameObject("A", root)->AddComponent<Recorder>();
    scene->CreateGameObject("B", root)->AddComponent<Recorder>();
    return scene;
  }
};

// One scenario: act drives the engine and may add its own markers to g_calls; expected is the
// complete list afterwards, so an extra hook fails the case as surely as a missing one.
struct HookCase {
  const char* name;
  std::function<void(Engine&)> act;
  std::vector<std::string> expected;
};

// Found by the test framework through the type's namespace; it prints the case name in place of
// the object's raw bytes.
void PrintTo(const HookCase& hookCase, std::ostream* out) {
  *out << hookCase.name;
}

class HookOrderTest : public ::testing::TestWithParam<HookCase> {};

TEST_P(HookOrderTest, CallsHooksInEngineOrder) {
  Engine engine({.fixedFrameTime = 0.02f});
  engine.SetSceneSource(std::make_unique<CodeSceneSource>());
  g_calls.clear();
  GetParam().act(engine);
  // Compared while the engine is still alive, so its teardown cannot add to the list.
  EXPECT_EQ(g_calls, GetParam().expected);
}

// Loads "Level" and runs it through its first frame, so every component is settled.
Scene& LoadLevel(Engine& engine) {
  // The first frame makes the switch at its end and the second runs OnFirstFrame. Clearing
  // afterwards leaves a scenario with just the hooks it causes. The returned reference holds until
  // the next scene switch.
  engine.LoadScene("Level");
  engine.RunFrames(2);
  g_calls.clear();
  return *engine.ActiveScene();
}

// "--" marks a boundary between steps, which shows on which side of it a hook ran.
const HookCase kHookCases[] = {
    {"SceneLoad",
     [](Engine& engine) {
       engine.LoadScene("Level");
       engine.Frame();  // switches at the end of this frame: creation only
       g_calls.push_back("--");
       engine.Frame();
     },
     {"Root.OnCreate", "Root.OnEnable", "A.OnCreate", "A.OnEnable", "B.OnCreate", "B.OnEnable",
      "--", "Root.OnFirstFrame", "A.OnFirstFrame", "B.OnFirstFrame", "Root.OnUpdate", "A.OnUpdate",
      "B.OnUpdate", "Root.OnLateUpdate", "A.OnLateUpdate", "B.OnLateUpdate"}},
    {"InstantiateDuringFrameStartsNextFrame",
     [](Engine& engine) {
       Scene& scene = LoadLevel(engine);
       // Made during this frame's updates: created at once, first frame only on the next one.
       class Spawner : public Component {
        public:
         void OnUpdate() override {
           // Spawns once, or the second frame would add another New and its hooks.
           if (spawned) return;
           spawned = true;
           gameObject()->scene()->CreateGameObject("New")->AddComponent<Recorder>();
         }
         bool spawned = false;
       };
       // Added last, so it updates after B. It is no Recorder and leaves no entries itself; New
       // misses this frame's late update and joins in on the next frame.
       scene.CreateGameObject("Spawner")->AddComponent<Spawner>();
       engine.Frame();  // Spawner starts and spawns after B's update
       g_calls.push_back("--");
       engine.Frame();
     },
     {"Root.OnUpdate", "A.OnUpdate", "B.OnUpdate", "New.OnCreate", "New.OnEnable",
      "Root.OnLateUpdate", "A.OnLateUpdate", "B.OnLateUpdate", "--", "New.OnFirstFrame",
      "Root.OnUpdate", "A.OnUpdate", "B.OnUpdate", "New.OnUpdate", "Root.OnLateUpdate",
      "A.OnLateUpdate", "B.OnLateUpdate", "New.OnLateUpdate"}},
    {"DeactivateSubtreeThenReactivate",
     [](Engine& engine) {
       Scene& scene = LoadLevel(engine);
       GameObject* root = scene.Find("Root");
       root->SetActive(false);
       engine.Frame();  // nothing runs while inactive
       g_calls.push_back("--");
       // Enabling again brings OnEnable but neither OnCreate nor OnFirstFrame, which each
       // component has already had.
       root->SetActive(true);
       engine.Frame();
     },
     {"Root.OnDisable", "A.OnDisable", "B.OnDisable", "--", "Root.OnEnable", "A.OnEnable",
      "B.OnEnable", "Root.OnUpdate", "A.OnUpdate", "B.OnUpdate", "Root.OnLateUpdate",
      "A.OnLateUpdate", "B.OnLateUpdate"}},
    {"ChildInactiveFromTheStartIsCreatedOnFirstActivation",
     [](Engine& engine) {
       Scene& scene = LoadLevel(engine);
       GameObject* hidden = scene.CreateGameObject("Hidden");
       // Deactivated before the component is added, so that adding it does not create it.
       hidden->SetActive(false);
       hidden->AddComponent<Recorder>();
       engine.Frame();
       // A hook that ran too early would be wiped here and then be missing from the expected list.
       // No frame follows the activation, so both hooks must run inside SetActive itself.
       g_calls.clear();
       hidden->SetActive(true);
     },
     {"Hidden.OnCreate", "Hidden.OnEnable"}},
    {"DestroyWaitsForTheEndOfTheFrame",
     [](Engine& engine) {
       Scene& scene = LoadLevel(engine);
       // Destroy only marks A: it still updates in the coming frame, is disabled and destroyed
       // after the late updates, and is gone from the frame after.
       Destroy(scene.Find("Root/A"));
       g_calls.push_back("destroy asked");
       engine.Frame();
       g_calls.push_back("--");
       engine.Frame();
     },
     {"destroy asked", "Root.OnUpdate", "A.OnUpdate", "B.OnUpdate", "Root.OnLateUpdate",
      "A.OnLateUpdate", "B.OnLateUpdate", "A.OnDisable", "A.OnDestroy", "--", "Root.OnUpdate",
      "B.OnUpdate", "Root.OnLateUpdate", "B.OnLateUpdate"}},
    {"SceneReloadTearsDownBeforeCreating",
     [](Engine& engine) {
       LoadLevel(engine);
       // The old scene is disabled throughout, then destroyed throughout, before the new one is
       // created; creation instead pairs OnCreate and OnEnable object by object.
       engine.LoadScene("Level");
       engine.Frame();
     },
     {"Root.OnUpdate", "A.OnUpdate", "B.OnUpdate", "Root.OnLateUpdate", "A.OnLateUpdate",
      "B.OnLateUpdate", "Root.OnDisable", "A.OnDisable", "B.OnDisable", "Root.OnDestroy",
      "A.OnDestroy", "B.OnDestroy", "Root.OnCreate", "Root.OnEnable", "A.OnCreate", "A.OnEnable",
      "B.OnCreate", "B.OnEnable"}},
    {"DisabledComponentSkipsFramesButKeepsItsObject",
     [](Engine& engine) {
       Scene& scene = LoadLevel(engine);
       // OnDisable runs at once, ahead of the frame, and reaches B alone.
       scene.Find("Root/B")->GetComponent<Recorder>()->SetEnabled(false);
       engine.Frame();
     },
     {"B.OnDisable", "Root.OnUpdate", "A.OnUpdate", "Root.OnLateUpdate", "A.OnLateUpdate"}},
};

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Scenarios, HookOrderTest, ::testing::ValuesIn(kHookCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SceneSwitch, FailedBuildKeepsTheCurrentSceneAndKeptObjectsSurvive) {
  Engine engine({.fixedFrameTime = 0.02f});
  engine.SetSceneSource(std::make_unique<CodeSceneSource>());
  engine.LoadScene("Level");
  engine.Frame();
  GameObject* keeper = engine.ActiveScene()->CreateGameObject("Keeper");
  DontDestroyOnLoad(keeper);
  // These references turn false once their object is destroyed, which is how the test tells
  // survival from teardown.
  Ref<GameObject> keptRef(keeper);
  Ref<GameObject> rootRef(engine.ActiveScene()->Find("Root"));

  LogCapture log;
  engine.LoadScene("Missing");
  engine.Frame();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no scene Missing"));
  EXPECT_TRUE(rootRef) << "a failed load must not tear down the running scene";

  // This load succeeds and builds another Root, but rootRef follows the old object and goes empty.
  // The keeper lives on in the persistent scene.
  engine.LoadScene("Level");
  engine.Frame();
  EXPECT_FALSE(rootRef);
  ASSERT_TRUE(keptRef);
  EXPECT_TRUE(keptRef->ActiveInHierarchy());
  EXPECT_EQ(keptRef->scene(), &engine.PersistentScene());
}

TEST(SceneSwitch, AsyncLoadHoldsActivationUntilAllowed) {
  Engine engine({.fixedFrameTime = 0.02f});
  engine.SetSceneSource(std::make_unique<CodeSceneSource>());
  auto load = engine.LoadSceneAsync("Level");
  // Set before any frame runs, or the load could activate first.
  load->SetAllowSceneActivation(false);
  bool completed = false;
  load->OnCompleted([&] { completed = true; });
  g_calls.clear();
  engine.RunFrames(3);
  // Progress stops at 0.9 while activation is held back, however many frames pass; one frame after
  // it is allowed, the load is done.
  EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
  EXPECT_FALSE(load->IsDone());
  EXPECT_TRUE(g_calls.empty()) << "nothing of the new scene may start before activation";

  load->SetAllowSceneActivation(true);
  engine.Frame();
  EXPECT_TRUE(load->IsDone());
  EXPECT_TRUE(completed);
  EXPECT_NE(engine.ActiveScene()->Find("Root/B"), nullptr);
}

TEST(HookFailures, AreLoggedWithTheComponentAndTheFrameGoesOn) {
  class Faulty : public Component {
   public:
    void OnUpdate() override { throw std::runtime_error("boom"); }
  };
  Engine engine({.fixedFrameTime = 0.02f});
  // The parent is there to show that the log gives the object's path, "Stage/Faulty", and not just
  // its name.
  GameObject* parent = engine.ActiveScene()->CreateGameObject("Stage");
  engine.ActiveScene()->CreateGameObject("Faulty", parent)->AddComponent<Faulty>();
  // Created after Faulty, so its update comes after the throw and its entry proves that the frame
  // went on.
  engine.ActiveScene()->CreateGameObject("After")->AddComponent<Recorder>();
  g_calls.clear();
  LogCapture log;
  engine.Frame();
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Stage/Faulty (Faulty): OnUpdate failed: boom"))
      << (log.Lines().empty() ? "" : log.Lines()[0].Text());
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "After.OnUpdate"), g_calls.end());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(HookFailures, AFailingSystemIsLoggedAndLaterSystemsStillRun) {
  struct Failing : EngineSystem {
    void OnAdvance() override { throw std::runtime_error("tick lost"); }
  };
  struct Counting : EngineSystem {
    void OnAdvance() override { ++advanced; }
    int advanced = 0;
  };
  Engine engine({.fixedFrameTime = 0.02f});
  // The failing system gets the lower number so that it runs first; otherwise the count would
  // prove nothing.
  engine.AddSystem(std::make_unique<Failing>(), 1);
  Counting& counting = engine.AddSystem(std::make_unique<Counting>(), 2);
  LogCapture log;
  engine.RunFrames(2);
  // Two frames give two advances and two errors: a system that throws stays in place and is called
  // again.
  EXPECT_EQ(counting.advanced, 2);
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (std::vector<std::string>{"advance failed: tick lost", "advance failed: tick lost"}));
}

}  // namespace
}  // namespace engine

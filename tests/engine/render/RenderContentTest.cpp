/*
 * Loads a fixture scene and its materials from JSON content and checks what arrives in the running
 * engine. Each test begins with Load, which clears static state, sets the content root, adds the
 * standard systems without a window and runs one frame; assets and renderers are looked up after
 * that. A bad asset is judged by its empty Ref and by the text it logs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Resources.h"
#include "engine/setup/StandardSystems.h"

namespace engine {
namespace {

class RenderContentTest : public ::testing::Test {
 protected:
  void Load(const std::string& root, const std::string& scene) {
    Screen::Reset();
    // Assets are shared across the process, so those from an earlier root are dropped before the
    // root changes.
    Resources::UnloadAll();
    Resources::SetContentRoot(root);
    AddStandardSystems(engine, {.headless = true});
    engine.SetSceneSource(std::make_unique<JsonSceneSource>());
    engine.LoadScene(scene);
    engine.Frame();
    ASSERT_EQ(engine.ActiveScene()->Name(), scene);
  }
  void TearDown() override { Resources::UnloadAll(); }
  // The fixed step and seed make runs repeatable.
  Engine engine{{.fixedFrameTime = 0.05f, .seed = 1}};
};

TEST_F(RenderContentTest, MaterialAssetsCarryEveryAuthoredSetting) {
  Load(std::string(AXEL_TEST_FIXTURES) + "/render", "Pair");
  const Ref<Material> glass = Resources::Load<Material>("Looks/Glass");
  ASSERT_TRUE(glass);
  EXPECT_EQ(glass->renderMode, RenderMode::Transparent);
  EXPECT_EQ(glass->color(), glm::vec4(0.2f, 0.4f, 0.9f, 0.5f));
  EXPECT_EQ(glass->GetTextureOffset(Material::kMainTex), glm::vec2(0.25f, 0.0f));
  EXPECT_EQ(glass->GetTextureScale(Material::kMainTex), glm::vec2(2.0f));
  EXPECT_FLOAT_EQ(glass->GetFloat(Material::kRimStrength), 0.7f);

  // Both renderers describe one sphere with one material: the same mesh, so they batch.
  const auto renderers = engine.ActiveScene()->FindObjectsOfType<MeshRenderer>();
  ASSERT_EQ(renderers.size(), 2u);
  // Compares addresses: the scene and the Load call above must share one material object, not hold
  // two equal ones.
  EXPECT_EQ(renderers[0]->sharedMaterial(), glass.Get());
  EXPECT_EQ(renderers[0]->PrepareMesh(), renderers[1]->PrepareMesh());
}

TEST_F(RenderContentTest, AMaterialWithABadValueFailsWithWhereAndWhy) {
  Load(std::string(AXEL_TEST_FIXTURES) + "/render", "Pair");
  // Started after the scene has loaded, so only lines from the load below count towards the single
  // error expected.
  LogCapture log;
  // A value that cannot be read fails the whole material instead of leaving that one field at its
  // default.
  EXPECT_FALSE(Resources::Load<Material>("Looks/Typo"));
  ASSERT_EQ(log.Count(LogLevel::Error), 1u);
  // Taking the front relies on the fatal count check above, which rules out an empty list.
  const std::string line = log.Texts(LogLevel::Error).front();
  // The line must name the file, the field and the quoted value. Searching for each part leaves
  // the rest of the wording free to change.
  EXPECT_NE(line.find("Typo.json"), std::string::npos) << line;
  EXPECT_NE(line.find("renderMode"), std::string::npos) << line;
  EXPECT_NE(line.find("\"Glassy\""), std::string::npos) << line;
}

}  // namespace
}  // namespace engine

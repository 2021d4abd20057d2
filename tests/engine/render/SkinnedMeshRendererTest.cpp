/*
 * Poses a three-vertex mesh with two bones and checks the baked vertices, then points the same
 * renderer at other skeletons. The fixture builds the rig at rest, stores that pose in the mesh
 * and then adds the renderer; the tests move or swap bones and bake again.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Primitives.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {
namespace {

// Two bones one above the other; the mesh is a box weighted to the lower bone at the bottom
// and the upper bone at the top, half and half in between.
class SkinnedMeshRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene& scene = *engine.ActiveScene();
    root = scene.CreateGameObject("Rig");
    lower = scene.CreateGameObject("Lower", root)->transform();
    upper = scene.CreateGameObject("Upper", lower->gameObject())->transform();
    upper->SetLocalPosition({0, 1, 0});

    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {0, 0.5f, 0}});
    mesh.SetNormals({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    mesh.SetIndices({0, 1, 2});
    mesh.SetBoneWeights({{{0, 0, 0, 0}, {1, 0, 0, 0}},
                         {{1, 0, 0, 0}, {1, 0, 0, 0}},
                         {{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}}});
    // Bind poses are the inverses of the bones' world matrices at this moment, so the bones must
    // already stand in their rest places. At rest matrix and inverse cancel out.
    mesh.SetBindposes(
        {glm::inverse(lower->LocalToWorldMatrix()), glm::inverse(upper->LocalToWorldMatrix())});
    ASSERT_EQ(mesh.Validate(), "");
    skin = root->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = Ref<Mesh>(&mesh);
    skin->bones = {Ref<Transform>(lower), Ref<Transform>(upper)};
  }
  Engine engine;
  GameObject* root = nullptr;
  Transform* lower = nullptr;
  Transform* upper = nullptr;
  Mesh mesh;
  SkinnedMeshRenderer* skin = nullptr;
};

TEST_F(SkinnedMeshRendererTest, VerticesFollowTheirBonesByWeight) {
  EXPECT_EQ(skin->BakeMesh().Vertices()[1], glm::vec3(0, 1, 0)) << "the bind pose is the mesh";
  // The top vertex has weight 1 on this bone and moves by 2, the middle one 0.5 and moves by 1,
  // the bottom one 0 and stays.
  upper->SetLocalPosition({2, 1, 0});
  const Mesh& posed = skin->BakeMesh();
  EXPECT_EQ(posed.Vertices()[0], glm::vec3(0, 0, 0));
  EXPECT_EQ(posed.Vertices()[1], glm::vec3(2, 1, 0));
  EXPECT_EQ(posed.Vertices()[2], glm::vec3(1, 0.5f, 0));
  // Baked positions are in world space: the bones hang below the root, so its move reaches vertex
  // 0.
  root->transform()->SetPosition({0, 0, 5});
  EXPECT_EQ(skin->BakeMesh().Vertices()[0], glm::vec3(0, 0, 5));
}

TEST_F(SkinnedMeshRendererTest, RebindsToTheSameNamesOnAnotherSkeleton) {
  Scene& scene = *engine.ActiveScene();
  GameObject* other = scene.CreateGameObject("OtherRig");
  Transform* otherLower = scene.CreateGameObject("Lower", other)->transform();
  Transform* otherUpper = scene.CreateGameObject("Upper", otherLower->gameObject())->transform();
  otherUpper->SetLocalPosition({0, 1, 0});
  other->transform()->SetPosition({10, 0, 0});
  // The bind poses were taken with the first rig at x = 0, so under a rig at x = 10 the top vertex
  // bakes to (10, 1, 0).
  ASSERT_TRUE(skin->Rebind(*other->transform()));
  EXPECT_EQ(skin->bones[1].Get(), otherUpper);
  EXPECT_EQ(skin->BakeMesh().Vertices()[1], glm::vec3(10, 1, 0));
}

TEST_F(SkinnedMeshRendererTest, ARebindWithAMissingBoneChangesNothing) {
  GameObject* partial = engine.ActiveScene()->CreateGameObject("Partial");
  engine.ActiveScene()->CreateGameObject("Lower", partial);
  LogCapture log;
  // Partial does have a Lower, yet the first bone must stay the old one: a rebind replaces all
  // bones or none.
  EXPECT_FALSE(skin->Rebind(*partial->transform()));
  EXPECT_TRUE(log.Contains(
      LogLevel::Error, "Rig (SkinnedMeshRenderer): cannot rebind to Partial: no bone named Upper"))
      << (log.Lines().empty() ? "" : log.Lines().back().Text());
  EXPECT_EQ(skin->bones[0].Get(), lower);
}

}  // namespace
}  // namespace engine

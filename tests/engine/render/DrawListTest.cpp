/*
 * Builds draw lists from small scenes of boxes and checks which renderers are left out, how the
 * rest are grouped into instanced batches and in what order they come. A test places objects with
 * Add and then calls Build, which gathers the renderers afresh; the list is inspected and nothing
 * is drawn. The camera sits at z = -10 facing +z, so objects near the origin are in view and a
 * larger z is farther away.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

class DrawListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::Reset();
    GameObject* eye = scene().CreateGameObject("Camera");
    camera = eye->AddComponent<Camera>();
    eye->transform()->SetPosition({0, 0, -10});
  }
  Scene& scene() { return *engine.ActiveScene(); }
  // The renderer gets Refs, which do not keep their targets alive. The caller's mesh and material
  // must outlive the call to Build, or the object drops out of the list.
  MeshRenderer* Add(const glm::vec3& at, const std::shared_ptr<Material>& material,
                    const std::shared_ptr<Mesh>& mesh) {
    GameObject* object = scene().CreateGameObject("Thing");
    object->transform()->SetPosition(at);
    return object->AddComponent<MeshRenderer>(Ref<Mesh>(mesh.get()), Ref<Material>(material.get()));
  }
  DrawList Build() { return DrawList::Build(*camera, Renderer::All()); }

  Engine engine;
  Camera* camera = nullptr;
  std::shared_ptr<Mesh> box = Primitives::Box();
  std::shared_ptr<Material> white = std::make_shared<Material>("White");
};

TEST_F(DrawListTest, SameMeshAndMaterialBecomeOneInstancedBatch) {
  for (int i = 0; i < 10; ++i)
    Add({static_cast<float>(i) * 0.5f - 2.5f, 0, 0}, white, box);
  const DrawList list = Build();
  ASSERT_EQ(list.opaque.size(), 1u);
  EXPECT_EQ(list.opaque[0].models.size(), 10u);
  // The first [3] picks the fourth instance and the second its translation column: 3 * 0.5 - 2.5 =
  // -1. Instances therefore keep the order in which they were added.
  EXPECT_NEAR(list.opaque[0].models[3][3].x, -1.0f, 1e-5f);
}

TEST_F(DrawListTest, AnOwnMaterialCopySplitsTheBatchAndLeavesTheSharedOneAlone) {
  Add({0, 0, 0}, white, box);
  MeshRenderer* tinted = Add({1, 0, 0}, white, box);
  // The first call to material() gives this renderer a copy of its own and makes that its shared
  // material too, so the tint never reaches white.
  tinted->material()->SetColor(glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(white->color(), glm::vec4(1.0f));
  EXPECT_EQ(tinted->material(), tinted->sharedMaterial()) << "the copy is made once";
  EXPECT_EQ(Build().opaque.size(), 2u);
}

TEST_F(DrawListTest, LeavesOutWhatTheCameraCannotSee) {
  Add({0, 0, 0}, white, box);
  Add({0, 0, -20}, white, box);  // behind the camera
  MeshRenderer* hidden = Add({1, 0, 0}, white, box);
  hidden->gameObject()->SetLayer(3);
  // Each layer is one bit of the mask. Clearing bit 3 hides the box on layer 3 and leaves the
  // other layers visible.
  camera->cullingMask = ~(1u << 3);
  MeshRenderer* lost = Add({-1, 0, 0}, white, box);
  {
    // The material dies with this block and leaves the renderer a Ref to nothing, which must be
    // skipped, not drawn.
    auto gone = std::make_shared<Material>("Gone");
    lost->SetSharedMaterial(Ref<Material>(gone.get()));
  }
  const DrawList list = Build();
  ASSERT_EQ(list.opaque.size(), 1u);
  EXPECT_EQ(list.opaque[0].models.size(), 1u);
}

TEST_F(DrawListTest, BlendedDrawsGoFarToNear) {
  auto glass = std::make_shared<Material>("Glass");
  glass->renderMode = RenderMode::Transparent;
  // From the camera at z = -10 the glass boxes are 15, 30 and 10 away, so they must come out as z
  // = 20, 5, 0. The white box between them goes to the opaque list and does not break the run,
  // which lets the three share one batch whose instance order is the draw order.
  Add({0, 0, 5}, glass, box);
  Add({0, 0, 20}, glass, box);
  Add({0, 0, 10}, white, box);
  Add({0, 0, 0}, glass, box);
  const DrawList list = Build();
  EXPECT_EQ(list.opaque.size(), 1u);
  ASSERT_EQ(list.blended.size(), 1u) << "neighbours in the order share mesh and material";
  ASSERT_EQ(list.blended[0].models.size(), 3u);
  EXPECT_FLOAT_EQ(list.blended[0].models[0][3].z, 20.0f);
  EXPECT_FLOAT_EQ(list.blended[0].models[2][3].z, 0.0f);
}

}  // namespace
}  // namespace engine

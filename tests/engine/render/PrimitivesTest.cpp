/*
 * Checks the built-in shapes and the Mesh class behind them. One parameterised test builds each
 * listed shape and holds it to the same rules: valid data, unit normals, outward winding and the
 * expected size. Separate tests cover the sharing of meshes by description, the messages of
 * Validate and the merging of parts with Append. No engine or window is needed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "engine/render/Primitives.h"

namespace engine {
namespace {

struct ShapeCase {
  const char* name;
  // A function instead of a finished mesh, so the shape is built inside its test and not while the
  // cases are being registered.
  std::function<std::shared_ptr<Mesh>()> make;
  glm::vec3 size;  // expected extent of the bounds
};

class PrimitiveShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveShapeTest, IsWellFormedAndFacesOutwards) {
  const std::shared_ptr<Mesh> mesh = GetParam().make();
  ASSERT_TRUE(mesh);
  // Validate returns an empty string for a sound mesh and a description of the problem otherwise.
  EXPECT_EQ(mesh->Validate(), "");
  EXPECT_GT(mesh->TriangleCount(), 0u);
  // Fatal, because the loop below indexes the coordinates by vertex.
  ASSERT_EQ(mesh->Uv().size(), mesh->VertexCount());
  for (size_t i = 0; i < mesh->VertexCount(); ++i) {
    EXPECT_NEAR(glm::length(mesh->Normals()[i]), 1.0f, 1e-4f) << "normal " << i;
    EXPECT_GE(mesh->Uv()[i].x, -1e-5f);
    EXPECT_LE(mesh->Uv()[i].x, 1.0f + 1e-5f);
  }
  // Culling keeps front faces only, so every triangle must wind the way its normals point.
  const auto& v = mesh->Vertices();
  const auto& n = mesh->Normals();
  const auto& idx = mesh->Indices();
  // Written as t + 2 < size because the size is unsigned: size - 2 would wrap round for a mesh
  // without indices.
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const glm::vec3 face = glm::cross(v[idx[t + 1]] - v[idx[t]], v[idx[t + 2]] - v[idx[t]]);
    // The cross product's length is twice the triangle's area, so a value near zero means a
    // collapsed triangle that faces no way at all.
    if (glm::length(face) < 1e-7f) continue;  // the poles of round shapes
    // The sum is not averaged, since only the sign of the dot product matters.
    const glm::vec3 normal = n[idx[t]] + n[idx[t + 1]] + n[idx[t + 2]];
    EXPECT_GT(glm::dot(face, normal), 0.0f) << "triangle " << t / 3 << " faces inwards";
  }
  // Extents are half-sizes, so they are doubled to compare with the full size in the case.
  const glm::vec3 extent = mesh->GetBounds().extents * 2.0f;
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(extent[axis], GetParam().size[axis], 1e-3f) << "axis " << axis;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveShapeTest,
    ::testing::Values(
        ShapeCase{"Box",
                  [] {
                    return Primitives::Box({1, 2, 3});
                  },
                  {1, 2, 3}},
        ShapeCase{"RoundedBox",
                  [] {
                    return Primitives::RoundedBox({2, 1, 1}, 0.2f, 3);
                  },
                  {2, 1, 1}},
        ShapeCase{"Sphere", [] { return Primitives::Sphere(0.5f, 16, 12); }, {1, 1, 1}},
        ShapeCase{
            "Capsule", [] { return Primitives::Capsule(0.25f, 2.0f, 16, 6); }, {0.5f, 2.0f, 0.5f}},
        ShapeCase{"Cylinder", [] { return Primitives::Cylinder(0.5f, 3.0f, 16); }, {1, 3, 1}},
        ShapeCase{"Cone", [] { return Primitives::Cone(1.0f, 2.0f, 16); }, {2, 2, 2}},
        ShapeCase{"Plane", [] { return Primitives::Plane(4, 6, 3); }, {4, 0, 6}},
        ShapeCase{
            "Torus", [] { return Primitives::Torus(1.0f, 0.25f, 24, 12); }, {2.5f, 0.5f, 2.5f}},
        ShapeCase{"Ring", [] { return Primitives::Ring(0.5f, 1.0f, 24); }, {2, 0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrimitiveDescriptionTest, SameDescriptionSharesOneMesh) {
  PrimitiveDescription box{.shape = PrimitiveShape::Box, .size = {1, 2, 1}};
  PrimitiveDescription other = box;
  other.size.y = 3;
  // Compares pointers: equal descriptions must give the very same mesh, not just an equal one.
  EXPECT_EQ(Primitives::Shared(box), Primitives::Shared(box));
  EXPECT_NE(Primitives::Shared(box), Primitives::Shared(other));
  // A default description yields no mesh at all.
  EXPECT_EQ(Primitives::Shared(PrimitiveDescription{}), nullptr);
}

TEST(MeshTest, ValidateNamesWhatIsWrong) {
  Mesh mesh;
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  mesh.SetNormals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
  // Three vertices allow the indices 0 to 2, so 3 is the first one out of range. Each later step
  // mends the last fault and brings in another, so one message is checked at a time.
  mesh.SetIndices({0, 1, 3});
  EXPECT_EQ(mesh.Validate(), "index 2 names vertex 3 of 3");
  mesh.SetIndices({0, 1});
  EXPECT_EQ(mesh.Validate(), "index count 2 is not a multiple of 3");
  mesh.SetIndices({0, 1, 2});
  mesh.SetColors({{1, 1, 1, 1}});
  EXPECT_EQ(mesh.Validate(), "colors: 1 for 3 vertices");
  // Colours are optional: none at all is valid, while one for three vertices was not.
  mesh.SetColors({});
  mesh.SetBoneWeights({BoneWeight{}, BoneWeight{}, BoneWeight{}});
  EXPECT_EQ(mesh.Validate(), "vertex 0 is weighted to bone 0 of 0");
}

TEST(MeshTest, AppendMovesTintsAndWeightsTheAddedPart) {
  const auto box = Primitives::Box();
  Mesh figure;
  figure.Append(*box, glm::mat4(1.0f), glm::vec4(1, 0, 0, 1), 0);
  // The last arguments tie the added vertices to bone 1 and start a new submesh, which begins
  // where the first box's indices end.
  figure.Append(*box, glm::translate(glm::mat4(1.0f), glm::vec3(0, 2, 0)), glm::vec4(1), 1, true);
  // The weights name bones 0 and 1, so Validate needs two bind poses.
  figure.SetBindposes({glm::mat4(1.0f), glm::mat4(1.0f)});
  EXPECT_EQ(figure.Validate(), "");
  ASSERT_EQ(figure.SubMeshes().size(), 2u);
  EXPECT_EQ(figure.SubMeshes()[1].start, box->Indices().size());
  EXPECT_EQ(figure.VertexCount(), 2 * box->VertexCount());
  EXPECT_EQ(figure.Colors().front(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(figure.BoneWeights().back().bones.x, 1);
  // The default box reaches 0.5 above its centre, and the second one was moved up by 2.
  EXPECT_NEAR(figure.GetBounds().Max().y, 2.5f, 1e-5f);
}

}  // namespace
}  // namespace engine

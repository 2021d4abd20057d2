/*
 * Pins down the vector and number helpers with small hand-checked values. Results made of small
 * whole numbers are compared exactly, since floats hold those without rounding, while directions
 * and circle points go through a tolerance. Edge inputs such as coinciding points, counts of zero
 * or less and a reversed range are covered too.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <vector>

#include "game/util/MathExt.h"
#include "game/util/Vector.h"

namespace {

using QuillLibrary::MathExt;
using QuillLibrary::Vector;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(Vector, OneComponentCopiesAndRepacking) {
  const glm::vec3 v(1, 2, 3);
  const glm::vec2 w(4, 5);
  // Each row pairs a result with its expected value; v stays (1, 2, 3) throughout, so SubFromX by
  // 1 gives (0, 2, 3).
  const std::vector<std::pair<glm::vec3, glm::vec3>> table = {
      {Vector::WithX(v, 9), {9, 2, 3}},    {Vector::WithY(v, 9), {1, 9, 3}},
      {Vector::WithZ(v, 9), {1, 2, 9}},    {Vector::AddToX(v, 1), {2, 2, 3}},
      {Vector::AddToY(v, 1), {1, 3, 3}},   {Vector::AddToZ(v, 1), {1, 2, 4}},
      {Vector::SubFromX(v, 1), {0, 2, 3}}, {Vector::SubFromY(v, 1), {1, 1, 3}},
      {Vector::SubFromZ(v, 1), {1, 2, 2}}, {Vector::ScaleX(v, 2), {2, 2, 3}},
      {Vector::ScaleY(v, 2), {1, 4, 3}},   {Vector::ScaleZ(v, 2), {1, 2, 6}},
      {Vector::ToVector3XY(w), {4, 5, 0}}, {Vector::ToVector3XZ(w), {4, 0, 5}},
  };
  for (size_t i = 0; i < table.size(); ++i) {
    // Names the failing row by its index: 6, for example, is SubFromX.
    SCOPED_TRACE(i);
    EXPECT_EQ(table[i].first, table[i].second);
  }
  EXPECT_EQ(Vector::WithY(w, 0), glm::vec2(4, 0));
  EXPECT_EQ(Vector::ScaleX(w, 3), glm::vec2(12, 5));
  EXPECT_EQ(Vector::ToVector2XY(v), glm::vec2(1, 2));
  EXPECT_EQ(Vector::ToVector2XZ(v), glm::vec2(1, 3));
  EXPECT_EQ(Vector::ToVector2YZ(v), glm::vec2(2, 3));
}

TEST(Vector, DistancesAndDirections) {
  EXPECT_FLOAT_EQ(Vector::DistanceTo(glm::vec3(0), glm::vec3(3, 4, 0)), 5.0f);
  // The squared distance skips the root: the difference (3, 4) gives 9 + 16 = 25.
  EXPECT_FLOAT_EQ(Vector::DistSqr(glm::vec2(1, 1), glm::vec2(4, 5)), 25.0f);
  ExpectNear(Vector::DirectionTo(glm::vec3(1, 1, 1), glm::vec3(1, 1, 5)), {0, 0, 1});
  EXPECT_EQ(Vector::DirectionTo(glm::vec3(2), glm::vec3(2)), glm::vec3(0))
      << "coinciding points give no direction rather than NaNs";
}

TEST(Vector, CirclePointsStartAtForwardAndTurnTowardsRight) {
  // Count, radius and starting angle in degrees. Four points lie 90 degrees apart, from +z through
  // +x.
  const std::vector<glm::vec3> points = Vector::CirclePointsList(4, 1, 0);
  ASSERT_EQ(points.size(), 4u);
  ExpectNear(points[0], {0, 0, 1});
  ExpectNear(points[1], {1, 0, 0});
  ExpectNear(points[2], {0, 0, -1});
  ExpectNear(points[3], {-1, 0, 0});
  // Starting at 90 degrees puts the first point on +x at radius 2, and the second half a turn
  // away.
  const std::vector<glm::vec3> offset = Vector::CirclePointsArray(2, 2, 90);
  ASSERT_EQ(offset.size(), 2u);
  ExpectNear(offset[0], {2, 0, 0});
  ExpectNear(offset[1], {-2, 0, 0});
  EXPECT_TRUE(Vector::CirclePointsList(0, 1, 0).empty());
  EXPECT_TRUE(Vector::CirclePointsList(-3, 1, 0).empty());
}

TEST(MathExt, ToleranceAndRangeIncludeTheirEdges) {
  // 1, 1.25 and 0.25 are exact in binary, so the difference lands right on the tolerance.
  EXPECT_TRUE(MathExt::IsAboutEqualTo(1.0f, 1.25f, 0.25f));
  EXPECT_FALSE(MathExt::IsAboutEqualTo(1.0f, 1.3f, 0.25f));
  EXPECT_TRUE(MathExt::IsInRange(0.0f, 0.0f, 1.0f));
  EXPECT_TRUE(MathExt::IsInRange(1.0f, 0.0f, 1.0f));
  EXPECT_FALSE(MathExt::IsInRange(1.01f, 0.0f, 1.0f));
  EXPECT_FALSE(MathExt::IsInRange(5, 6, 4)) << "an empty range holds nothing";
}

}  // namespace

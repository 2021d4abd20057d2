#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/render/Mesh.h"

namespace engine {

template <typename T>
class TypeBuilder;

enum class PrimitiveShape {
  None,
  Box,
  RoundedBox,
  Sphere,
  Capsule,
  Cylinder,
  Cone,
  Plane,
  Torus,
  Ring
};

// A primitive by its parameters, as scenes describe one. Each shape reads what it needs:
//   Box: size            RoundedBox: size, thickness (corner radius), segments
//   Sphere: radius, segments, rings       Capsule, Cylinder, Cone: radius, height, segments
//   Plane: size.x by size.z, rings (subdivisions)
//   Torus: radius, thickness (tube), segments, rings (sides)
//   Ring: thickness (inner radius) to radius, segments
struct PrimitiveDescription {
  PrimitiveShape shape = PrimitiveShape::None;
  glm::vec3 size{1.0f};
  float radius = 0.5f;
  float height = 2.0f;
  float thickness = 0.1f;
  int segments = 24;
  int rings = 12;

  bool operator==(const PrimitiveDescription&) const = default;
  static void Describe(TypeBuilder<PrimitiveDescription>& type);
};

// Meshes made in code, centred on the origin with y up, with normals and texture coordinates.
// Segment counts below 3 are raised to 3.
class Primitives {
 public:
  static std::shared_ptr<Mesh> Box(const glm::vec3& size = glm::vec3(1.0f));
  static std::shared_ptr<Mesh> RoundedBox(const glm::vec3& size, float radius, int segments = 4);
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
  // Along y; height is end to end, caps included.
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 20,
                                       int rings = 8);
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f,
                                        int segments = 24);
  // Base at -height/2, tip at +height/2.
  static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
  // In the xz plane, facing up; subdivisions per side give fog and lighting vertices to work on.
  static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f,
                                     int subdivisions = 1);
  // In the xz plane around y.
  static std::shared_ptr<Mesh> Torus(float radius = 1.0f, float tube = 0.25f, int segments = 32,
                                     int sides = 12);
  // A flat band in the xz plane, facing up.
  static std::shared_ptr<Mesh> Ring(float innerRadius = 0.5f, float outerRadius = 1.0f,
                                    int segments = 32);

  static std::shared_ptr<Mesh> Build(const PrimitiveDescription& request);
  // One mesh per distinct description for the whole run, so that renderers describing the
  // same shape batch together; nullptr for PrimitiveShape::None.
  static const Mesh* Shared(const PrimitiveDescription& request);
};

}  // namespace engine

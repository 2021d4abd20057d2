/*
 * Generates the vertices, normals, texture coordinates and triangles of the basic shapes. Most
 * shapes hand Builder::Grid a function from (u, v) to a Point, and Grid samples it and joins the
 * samples into quads; Revolve wraps that for shapes turned around y, and Disc adds flat caps.
 * Since Grid winds its triangles by u x v, a shape's function must run u and v so that their cross
 * product follows its normals. Build picks a generator from a description, and Shared keeps one
 * mesh per description in a static cache.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

constexpr float kPi = glm::pi<float>();

struct Builder {
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uv;
  std::vector<uint32_t> indices;

  uint32_t Add(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& texcoord) {
    vertices.push_back(position);
    normals.push_back(normal);
    uv.push_back(texcoord);
    return static_cast<uint32_t>(vertices.size() - 1);
  }
  // Wound so that cross(b - a, c - a) points along the normals, like every mesh here.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    indices.insert(indices.end(), {a, b, c, a, c, d});
  }
  // A grid of (columns+1) x (rows+1) vertices made by a function of (u, v) in [0, 1].
  template <typename Fn>
  void Grid(int columns, int rows, Fn&& point) {
    // Grids can be appended to a builder that already holds vertices, as the box faces are, so
    // indices start from the current count.
    const auto first = static_cast<uint32_t>(vertices.size());
    for (int r = 0; r <= rows; ++r) {
      for (int c = 0; c <= columns; ++c) {
        const glm::vec2 t(static_cast<float>(c) / static_cast<float>(columns),
                          static_cast<float>(r) / static_cast<float>(rows));
        const auto [position, normal] = point(t.x, t.y);
        Add(position, normal, t);
      }
    }
    const auto stride = static_cast<uint32_t>(columns + 1);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        // For a 1 x 1 grid in an empty builder the stride is 2 and the quad is (0, 1, 3, 2),
        // giving triangles 0 1 3 and 0 3 2. Their front faces along the direction of growing u
        // crossed with that of growing v.
        const uint32_t i = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
        Quad(i, i + 1, i + stride + 1, i + stride);
      }
    }
  }
  // Moves the arrays into the mesh, so a builder is good for one Build.
  std::shared_ptr<Mesh> Build(const char* name) {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUv(std::move(uv));
    mesh->SetIndices(std::move(indices));
    return mesh;
  }
};

struct Point {
  glm::vec3 position;
  glm::vec3 normal;
};

// The six faces of a box as (normal, u axis, v axis) with u x v = normal.
constexpr std::array<std::array<glm::vec3, 3>, 6> kFaces = {{
    {glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)},
    {glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)},
    {glm::vec3(0, 1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, -1)},
    {glm::vec3(0, -1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)},
    {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)},
    {glm::vec3(0, 0, -1), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0)},
}};

int AtLeast3(int segments) {
  return std::max(3, segments);
}

// A solid of revolution around y from a profile of (radius, height, normal in the rz plane)
// points, bottom to top.
struct ProfilePoint {
  float radius;
  float y;
  glm::vec2 normal;  // (outward, up)
  float v;
};
// Needs at least two profile points, because Grid divides by the row count. The columns at u = 0
// and u = 1 share positions but are separate vertices, so the texture can run from 0 to 1 without
// wrapping back inside a quad.
void Revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
  b.Grid(segments, static_cast<int>(profile.size()) - 1, [&](float u, float v) {
    // Grid passes row / rows as a float; rounding recovers the exact row. With 17 points, row 5
    // arrives as 0.3125 and 0.3125 * 16 gives 5, where truncating could slip to the row below
    // after a rounding error.
    const auto row = static_cast<size_t>(std::lround(v * static_cast<float>(profile.size() - 1)));
    const ProfilePoint& p = profile[row];
    const float angle = u * 2.0f * kPi;
    // Counter-clockwise seen from above is -angle around y in a left-handed frame.
    const glm::vec3 around(std::sin(angle), 0.0f, std::cos(angle));
    return Point{around * p.radius + glm::vec3(0, p.y, 0),
                 glm::normalize(around * p.normal.x + glm::vec3(0, p.normal.y, 0))};
  });
}

// A fan around a centre vertex. The rim gets its own vertices, so the cap keeps a flat normal and
// a hard edge against the side. The first rim point is repeated at the end, which lets the last
// triangle use first + i + 1 without wrapping: 24 segments make 26 vertices and 24 triangles.
void Disc(Builder& b, float radius, float y, bool up, int segments) {
  const glm::vec3 normal(0, up ? 1.0f : -1.0f, 0);
  const uint32_t center = b.Add(glm::vec3(0, y, 0), normal, glm::vec2(0.5f));
  const auto first = static_cast<uint32_t>(b.vertices.size());
  for (int i = 0; i <= segments; ++i) {
    const float angle = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * kPi;
    const glm::vec2 d(std::sin(angle), std::cos(angle));
    b.Add(glm::vec3(d.x * radius, y, d.y * radius), normal, d * 0.5f + 0.5f);
  }
  for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
    if (up) {
      // The rim angle grows from +z towards +x, so this order faces up; the other branch swaps two
      // corners to face down.
      b.indices.insert(b.indices.end(), {center, first + i, first + i + 1});
    } else {
      b.indices.insert(b.indices.end(), {center, first + i + 1, first + i});
    }
  }
}

}  // namespace

// Each face has its own four vertices, 24 in all, because the three faces meeting at a corner need
// different normals there.
std::shared_ptr<Mesh> Primitives::Box(const glm::vec3& size) {
  Builder b;
  const glm::vec3 half = size * 0.5f;
  for (const auto& face : kFaces) {
    // Named references rather than a structured binding: lambdas below capture them, which
    // compilers before C++20's rule (clang up to 15) refuse for bindings.
    const glm::vec3& n = face[0];
    const glm::vec3& u = face[1];
    const glm::vec3& v = face[2];
    b.Grid(1, 1, [&](float s, float t) {
      // Builds a corner of the cube from -1 to 1 and scales it afterwards: for size (2, 1, 1), the
      // corner (1, -1, 1) becomes (1, -0.5, 0.5).
      const glm::vec3 p = n + u * (s * 2.0f - 1.0f) + v * (t * 2.0f - 1.0f);
      return Point{p * half, n};
    });
  }
  return b.Build("Box");
}

// Lays a grid on each face of the full box, then pulls every grid point onto the surface that lies
// radius away from a smaller inner box. Neighbouring faces have the same stops along their common
// edge, so their points meet there without gaps.
std::shared_ptr<Mesh> Primitives::RoundedBox(const glm::vec3& size, float radius, int segments) {
  segments = std::max(1, segments);
  const glm::vec3 half = size * 0.5f;
  // A radius beyond the smallest half extent would make inner negative and turn the clamp bounds
  // below inside out. A unit cube asked for 0.7 gets 0.5 and becomes a sphere.
  radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
  const glm::vec3 inner = half - glm::vec3(radius);
  // Face coordinates crowd into the rounded edges, where the curvature is.
  const auto axisStops = [&](float h) {
    std::vector<float> stops;
    // For h = 0.5, radius 0.1 and two segments the stops are -0.5, -0.471, -0.4, 0.4, 0.471 and
    // 0.5: rising order, with one wide step across the flat middle.
    const float r = h - std::max(0.0f, h - radius);
    for (int k = segments; k >= 0; --k) {
      const float a = static_cast<float>(k) / static_cast<float>(segments) * 0.5f * kPi;
      stops.push_back(-h + r * (1.0f - std::sin(a)));
    }
    for (int k = 0; k <= segments; ++k) {
      const float a = static_cast<float>(k) / static_cast<float>(segments) * 0.5f * kPi;
      stops.push_back(h - r * (1.0f - std::sin(a)));
    }
    return stops;
  };
  Builder b;
  for (const auto& face : kFaces) {
    const glm::vec3& n = face[0];
    const glm::vec3& u = face[1];
    const glm::vec3& v = face[2];
    const glm::vec3 au = glm::abs(u), av = glm::abs(v);
    const std::vector<float> us = axisStops(glm::dot(au, half));
    const std::vector<float> vs = axisStops(glm::dot(av, half));
    const int columns = static_cast<int>(us.size()) - 1;
    const int rows = static_cast<int>(vs.size()) - 1;
    b.Grid(columns, rows, [&](float s, float t) {
      const float pu = us[static_cast<size_t>(std::lround(s * static_cast<float>(columns)))];
      const float pv = vs[static_cast<size_t>(std::lround(t * static_cast<float>(rows)))];
      const glm::vec3 surface = n * glm::abs(glm::dot(n, half)) + u * pu + v * pv;
      // The nearest point of the inner box. With half extents 0.5 and radius 0.1, the edge point
      // (0.5, 0.5, 0) has its core at (0.4, 0.4, 0), so its normal is (0.707, 0.707, 0) and it
      // moves in to (0.471, 0.471, 0).
      const glm::vec3 core = glm::clamp(surface, -inner, inner);
      const glm::vec3 offset = surface - core;
      const float length = glm::length(offset);
      // With radius 0 the offset vanishes and has no direction; the face normal then gives a plain
      // sharp box.
      const glm::vec3 normal = length > 1e-6f ? offset / length : n;
      return Point{core + normal * radius, normal};
    });
  }
  return b.Build("RoundedBox");
}

std::shared_ptr<Mesh> Primitives::Sphere(float radius, int segments, int rings) {
  segments = AtLeast3(segments);
  rings = AtLeast3(rings);
  std::vector<ProfilePoint> profile;
  for (int r = 0; r <= rings; ++r) {
    // Runs from -90 degrees at the bottom pole to +90 at the top. The profile must rise, or
    // Revolve's triangles would face inwards.
    const float a = -0.5f * kPi + kPi * static_cast<float>(r) / static_cast<float>(rings);
    profile.push_back({radius * std::cos(a), radius * std::sin(a),
                       glm::vec2(std::cos(a), std::sin(a)),
                       static_cast<float>(r) / static_cast<float>(rings)});
  }
  Builder b;
  Revolve(b, profile, segments);
  return b.Build("Sphere");
}

std::shared_ptr<Mesh> Primitives::Capsule(float radius, float height, int segments, int rings) {
  segments = AtLeast3(segments);
  rings = std::max(2, rings);
  // Half the length of the straight part: radius 0.5 and height 2 give 0.5, so the ends reach y =
  // -1 and 1. A height under two radii gives 0, and the result is a sphere taller than asked.
  const float straight = std::max(0.0f, height - 2.0f * radius) * 0.5f;
  std::vector<ProfilePoint> profile;
  for (int r = 0; r <= rings; ++r) {
    const float a = -0.5f * kPi + 0.5f * kPi * static_cast<float>(r) / static_cast<float>(rings);
    profile.push_back({radius * std::cos(a), -straight + radius * std::sin(a),
                       glm::vec2(std::cos(a), std::sin(a)), 0.0f});
  }
  // The bottom half ended on its equator and this one starts on its own, so the row of quads
  // between the two forms the straight side.
  for (int r = 0; r <= rings; ++r) {
    const float a = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(rings);
    profile.push_back({radius * std::cos(a), straight + radius * std::sin(a),
                       glm::vec2(std::cos(a), std::sin(a)), 0.0f});
  }
  Builder b;
  Revolve(b, profile, segments);
  return b.Build("Capsule");
}

std::shared_ptr<Mesh> Primitives::Cylinder(float radius, float height, int segments) {
  segments = AtLeast3(segments);
  const float h = height * 0.5f;
  Builder b;
  // Both profile points have the same outward normal, so the side shades round while the caps stay
  // flat.
  Revolve(b, {{radius, -h, {1, 0}, 0}, {radius, h, {1, 0}, 1}}, segments);
  Disc(b, radius, h, true, segments);
  Disc(b, radius, -h, false, segments);
  return b.Build("Cylinder");
}

std::shared_ptr<Mesh> Primitives::Cone(float radius, float height, int segments) {
  segments = AtLeast3(segments);
  const float h = height * 0.5f;
  // The side runs along (-radius, height) in the profile, and (height, radius) is perpendicular to
  // it: radius 0.5 and height 1 give about (0.894, 0.447). The tip is one vertex per column, each
  // with its own column's normal.
  const glm::vec2 slope = glm::normalize(glm::vec2(height, radius));
  Builder b;
  Revolve(b, {{radius, -h, slope, 0}, {0.0f, h, slope, 1}}, segments);
  Disc(b, radius, -h, false, segments);
  return b.Build("Cone");
}

std::shared_ptr<Mesh> Primitives::Plane(float width, float depth, int subdivisions) {
  subdivisions = std::max(1, subdivisions);
  Builder b;
  b.Grid(subdivisions, subdivisions, [&](float u, float v) {
    // z falls as v grows; with z rising instead, u x v would point down and the triangles would
    // face away from the normal.
    return Point{glm::vec3((u - 0.5f) * width, 0.0f, (0.5f - v) * depth), glm::vec3(0, 1, 0)};
  });
  return b.Build("Plane");
}

std::shared_ptr<Mesh> Primitives::Torus(float radius, float tube, int segments, int sides) {
  segments = AtLeast3(segments);
  sides = AtLeast3(sides);
  Builder b;
  b.Grid(segments, sides, [&](float u, float v) {
    const float around = u * 2.0f * kPi;
    const float turn = v * 2.0f * kPi;
    const glm::vec3 out(std::sin(around), 0.0f, std::cos(around));
    // v starts on the inner side of the tube and goes round by way of the bottom: radius 1 and
    // tube 0.25 put v = 0 at 0.75 from the axis and v = 0.5 at 1.25. The two minus signs belong
    // together, since dropping just one would turn the winding against the normals.
    const glm::vec3 normal = out * -std::cos(turn) + glm::vec3(0, -std::sin(turn), 0);
    return Point{out * radius + normal * tube, normal};
  });
  return b.Build("Torus");
}

std::shared_ptr<Mesh> Primitives::Ring(float innerRadius, float outerRadius, int segments) {
  segments = AtLeast3(segments);
  Builder b;
  b.Grid(segments, 1, [&](float u, float v) {
    const float angle = u * 2.0f * kPi;
    // Goes from the outer edge at v = 0 to the inner one at v = 1, which makes the band face up as
    // long as outerRadius is the larger.
    const float r = innerRadius + (outerRadius - innerRadius) * (1.0f - v);
    return Point{glm::vec3(std::sin(angle) * r, 0.0f, std::cos(angle) * r), glm::vec3(0, 1, 0)};
  });
  return b.Build("Ring");
}

std::shared_ptr<Mesh> Primitives::Build(const PrimitiveSpec& s) {
  switch (s.shape) {
    case PrimitiveShape::None:
      return nullptr;
    case PrimitiveShape::Box:
      return Box(s.size);
    case PrimitiveShape::RoundedBox:
      // Segments count per rounded edge and on both axes of a face: 24 of them give 50 stops an
      // axis, so 2500 vertices a face and 15000 in all.
      return RoundedBox(s.size, s.thickness, std::max(1, s.segments));
    case PrimitiveShape::Sphere:
      return Sphere(s.radius, s.segments, s.rings);
    case PrimitiveShape::Capsule:
      return Capsule(s.radius, s.height, s.segments, s.rings);
    case PrimitiveShape::Cylinder:
      return Cylinder(s.radius, s.height, s.segments);
    case PrimitiveShape::Cone:
      return Cone(s.radius, s.height, s.segments);
    case PrimitiveShape::Plane:
      return Plane(s.size.x, s.size.z, s.rings);
    case PrimitiveShape::Torus:
      return Torus(s.radius, s.thickness, s.segments, s.rings);
    case PrimitiveShape::Ring:
      return Ring(s.thickness, s.radius, s.segments);
  }
  // Reached only by a value outside the named shapes, such as one cast from a number.
  return nullptr;
}

// Compares whole descriptions, including fields the shape doesn't read, so two boxes that differ
// only in radius get separate meshes. The cache owns the meshes and this function never drops one.
// Pointers handed out stay valid as the vector grows, because growing moves the shared_ptrs and
// not the meshes.
const Mesh* Primitives::Shared(const PrimitiveSpec& request) {
  static std::vector<std::pair<PrimitiveSpec, std::shared_ptr<Mesh>>> cache;
  if (request.shape == PrimitiveShape::None) return nullptr;
  for (const auto& [key, mesh] : cache) {
    if (key == request) return mesh.get();
  }
  cache.emplace_back(request, Build(request));
  return cache.back().second.get();
}

}  // namespace engine

/*
 * Turns vector shapes into pixels by measuring distances. Paint has Expand break a shape into
 * layers, each a signed distance function with a gradient and bounds, and Fill samples every layer
 * at pixel centres and blends it over what pixels_ already holds. Shapes must therefore be painted
 * from back to front. RoundCorners fades only what is there when it runs, so it belongs after the
 * last Paint and before Pixels reads the result.
 */
#include "engine/ui/SpritePainter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace engine::ui {

// Fill looks no further than two pixels beyond low and high, so whatever the distance function
// would cover past that is cut off.
struct SpritePainter::Layer {
  std::function<float(glm::vec2)> distance;
  Color top;
  Color bottom;
  float y0 = 0.0f;  // where the gradient reaches bottom
  float y1 = 1.0f;  // and top
  glm::vec2 low{-1e9f};
  glm::vec2 high{1e9f};
};

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

// Moves each channel the given share of the way to white and leaves alpha alone: 0.2 lightened by
// 0.25 becomes 0.2 + 0.8 * 0.25 = 0.4.
Color Lighten(const Color& c, float amount) {
  return {c.r + (1.0f - c.r) * amount, c.g + (1.0f - c.g) * amount, c.b + (1.0f - c.b) * amount,
          c.a};
}
Color Darken(const Color& c, float amount) {
  return {c.r * (1.0f - amount), c.g * (1.0f - amount), c.b * (1.0f - amount), c.a};
}

// Turns counterclockwise for positive angles, as y points up here.
glm::vec2 Rotated(glm::vec2 v, float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Icons are drawn in a unit square placed, square, in the middle of the shape's rect.
struct UnitBox {
  glm::vec2 origin;
  float size;
  explicit UnitBox(const glm::vec4& rect) {
    // The shorter side sets the size and the rest is split evenly: a rect 100 wide and 60 high
    // gives size 60 with the origin moved 20 to the right. The floor keeps the size above zero.
    size = std::max(1e-3f, std::min(rect.z, rect.w));
    origin = glm::vec2(rect.x + (rect.z - size) * 0.5f, rect.y + (rect.w - size) * 0.5f);
  }
  glm::vec2 ToUnit(glm::vec2 p) const { return (p - origin) / size; }
  std::vector<glm::vec2> Points(std::initializer_list<glm::vec2> unit) const {
    std::vector<glm::vec2> out;
    for (glm::vec2 u : unit)
      out.push_back(origin + u * size);
    return out;
  }
};

// Unsigned distance to the nearest segment; callers subtract half a width to give the line its
// body. A single point has no segment and is measured directly, which makes it a round dot, and an
// empty list stays at 1e9, far outside.
float PolylineDistance(glm::vec2 p, const std::vector<glm::vec2>& points) {
  if (points.size() == 1) return glm::length(p - points[0]);
  float best = 1e9f;
  for (size_t i = 0; i + 1 < points.size(); ++i)
    best = std::min(best, SpritePainter::SegmentDistance(p, points[i], points[i + 1]));
  return best;
}

// Outer and inner corners alternate, starting straight up at rotation 0 and going
// counterclockwise. Five tips give ten points, 36 degrees apart.
std::vector<glm::vec2> StarPoints(glm::vec2 center, float outer, float inner, int count,
                                  float rotation) {
  std::vector<glm::vec2> points;
  const int tips = std::max(2, count);
  for (int i = 0; i < tips * 2; ++i) {
    const float angle =
        rotation + std::numbers::pi_v<float> * 0.5f +
        static_cast<float>(i) * std::numbers::pi_v<float> / static_cast<float>(tips);
    const float r = i % 2 == 0 ? outer : inner;
    points.push_back(center + glm::vec2(std::cos(angle), std::sin(angle)) * r);
  }
  return points;
}

}  // namespace

// The size is at least one pixel each way and the picture starts fully transparent. pixels_ is
// sized from width_ and height_, so it has to stay declared after them.
SpritePainter::SpritePainter(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), glm::vec4(0.0f)) {}

// Measures to a box shrunk by the radius, then takes the radius off again, which rounds the
// corners. For half size (10, 5), radius 2 and a point 12 to the right of the centre, q is (4, -3)
// and the result 4 - 2 = 2. The centre itself gives -3 - 2 = -5.
float SpritePainter::BoxDistance(glm::vec2 p, glm::vec2 center, glm::vec2 halfSize, float radius) {
  // A radius above the shorter half side would turn the shrunken box inside out; capped, it gives
  // a capsule.
  radius = std::min(radius, std::min(halfSize.x, halfSize.y));
  const glm::vec2 q = glm::abs(p - center) - (halfSize - glm::vec2(radius));
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float SpritePainter::SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float length2 = glm::dot(ab, ab);
  // t is how far along the segment the nearest point lies. Clamping it to the ends makes strokes
  // end in round caps, and a segment of no length counts as the point a instead of dividing zero
  // by zero.
  const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

// Finds the nearest edge for the size of the result and counts crossings for its sign. Fewer than
// three points enclose nothing and read as far outside.
float SpritePainter::PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& v) {
  if (v.size() < 3) return 1e9f;
  float nearest = glm::dot(p - v[0], p - v[0]);
  bool inside = false;
  // j trails i and starts at the last point, so the closing edge is measured too and the list need
  // not repeat its first point.
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const glm::vec2 edge = v[j] - v[i];
    const glm::vec2 w = p - v[i];
    const glm::vec2 b = w - edge * std::clamp(glm::dot(w, edge) / glm::dot(edge, edge), 0.0f, 1.0f);
    // Kept squared so that a single square root at the end is enough.
    nearest = std::min(nearest, glm::dot(b, b));
    // Even-odd crossing of a ray to the right.
    if ((v[i].y > p.y) != (v[j].y > p.y) &&
        p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
      // Only an edge with its ends on different sides of the ray gets here, so the two heights
      // differ and the division in the test is never by zero.
      inside = !inside;
    }
  }
  return (inside ? -1.0f : 1.0f) * std::sqrt(nearest);
}

// Appends layers from back to front, the order in which Paint fills them. The distance functions
// capture by value because they are called after this function has returned and its locals are
// gone.
void SpritePainter::Expand(const VectorShape& s, std::vector<Layer>& layers) const {
  const glm::vec2 rectMin(s.rect.x, s.rect.y);
  const glm::vec2 rectMax(s.rect.x + s.rect.z, s.rect.y + s.rect.w);
  const glm::vec2 rectCenter = (rectMin + rectMax) * 0.5f;
  const auto add = [&](std::function<float(glm::vec2)> distance, Color top, Color bottom,
                       glm::vec2 low, glm::vec2 high) {
    // The bounds also set the gradient: bottom colour at low.y, top colour at high.y. Widening
    // them for a shape stretches its gradient too. The values follow the order of Layer's fields.
    layers.push_back({std::move(distance), top, bottom, low.y, high.y, low, high});
  };
  const auto addFlat = [&](std::function<float(glm::vec2)> distance, Color color, glm::vec2 low,
                           glm::vec2 high) { add(std::move(distance), color, color, low, high); };
  const Color top = s.color;
  const Color bottom = s.BottomColor();
  const UnitBox unit(s.rect);
  const float minSide = std::min(s.rect.z, s.rect.w);

  switch (s.shape) {
    case ShapeKind::RoundedRect: {
      const glm::vec2 half = (rectMax - rectMin) * 0.5f;
      add([=](glm::vec2 p) { return BoxDistance(p, rectCenter, half, s.radius); }, top, bottom,
          rectMin, rectMax);
      break;
    }
    case ShapeKind::Circle:
      add([=](glm::vec2 p) { return glm::length(p - s.center) - s.radius; }, top, bottom,
          s.center - glm::vec2(s.radius), s.center + glm::vec2(s.radius));
      break;
    case ShapeKind::Ring: {
      // The thickness lies inward from the radius. Radius 20 with no thickness set gives t = 5 and
      // a centre line at 17.5, so the ring covers 15 to 20.
      const float t = s.thickness > 0.0f ? s.thickness : s.radius * 0.25f;
      add(
          [=](glm::vec2 p) {
            return std::abs(glm::length(p - s.center) - (s.radius - t * 0.5f)) - t * 0.5f;
          },
          top, bottom, s.center - glm::vec2(s.radius), s.center + glm::vec2(s.radius));
      break;
    }
    case ShapeKind::Polygon: {
      const std::vector<glm::vec2> points = s.points;
      // The bounds start inside out. With no points they stay so, and Fill's loops run zero times.
      glm::vec2 low(1e9f), high(-1e9f);
      for (glm::vec2 p : points)
        low = glm::min(low, p), high = glm::max(high, p);
      add([=](glm::vec2 p) { return PolygonDistance(p, points) - s.radius; }, top, bottom, low,
          high);
      break;
    }
    case ShapeKind::RegularPolygon:
    case ShapeKind::Star: {
      // Three is the least that encloses an area. At rotation 0 the first corner points straight
      // up for both kinds.
      const int sides = std::max(3, s.count);
      std::vector<glm::vec2> points;
      if (s.shape == ShapeKind::Star) {
        const float inner = s.innerRadius > 0.0f ? s.innerRadius : s.radius * 0.45f;
        points = StarPoints(s.center, s.radius, inner, sides, s.rotation * kDegrees);
      } else {
        for (int i = 0; i < sides; ++i) {
          const float angle =
              s.rotation * kDegrees + std::numbers::pi_v<float> * 0.5f +
              static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(sides);
          points.push_back(s.center + glm::vec2(std::cos(angle), std::sin(angle)) * s.radius);
        }
      }
      add([=](glm::vec2 p) { return PolygonDistance(p, points); }, top, bottom,
          s.center - glm::vec2(s.radius), s.center + glm::vec2(s.radius));
      break;
    }
    case ShapeKind::Line: {
      const std::vector<glm::vec2> points = s.points;
      // At least one pixel wide: a line with no body would have distance 0 at its centre and never
      // get past half coverage.
      const float half = std::max(0.5f, s.thickness * 0.5f);
      glm::vec2 low(1e9f), high(-1e9f);
      for (glm::vec2 p : points)
        low = glm::min(low, p - half), high = glm::max(high, p + half);
      if (points.empty()) break;
      add([=](glm::vec2 p) { return PolylineDistance(p, points) - half; }, top, bottom, low, high);
      break;
    }
    case ShapeKind::Check:
    case ShapeKind::Cross:
    case ShapeKind::Back: {
      // Without a thickness the stroke is 16% of the shorter side: 8 wide, so half is 4, on a side
      // of 50.
      const float half = (s.thickness > 0.0f ? s.thickness : minSide * 0.16f) * 0.5f;
      std::vector<std::vector<glm::vec2>> strokes;
      if (s.shape == ShapeKind::Check) {
        strokes.push_back(unit.Points({{0.16f, 0.52f}, {0.40f, 0.28f}, {0.84f, 0.74f}}));
      } else if (s.shape == ShapeKind::Cross) {
        strokes.push_back(unit.Points({{0.22f, 0.22f}, {0.78f, 0.78f}}));
        strokes.push_back(unit.Points({{0.22f, 0.78f}, {0.78f, 0.22f}}));
      } else {
        strokes.push_back(unit.Points({{0.64f, 0.86f}, {0.30f, 0.5f}, {0.64f, 0.14f}}));
      }
      add(
          [=](glm::vec2 p) {
            // Taking the smallest distance joins the strokes into one shape, so a translucent
            // cross is no denser where its bars meet.
            float d = 1e9f;
            for (const auto& stroke : strokes)
              d = std::min(d, PolylineDistance(p, stroke));
            return d - half;
          },
          top, bottom, rectMin, rectMax);
      break;
    }
    case ShapeKind::Play: {
      const std::vector<glm::vec2> points =
          unit.Points({{0.3f, 0.18f}, {0.84f, 0.5f}, {0.3f, 0.82f}});
      // Taken off the distance below, this pushes the triangle's edges outward and rounds its
      // corners.
      const float round = minSide * 0.07f;
      add([=](glm::vec2 p) { return PolygonDistance(p, points) - round; }, top, bottom, rectMin,
          rectMax);
      break;
    }
    case ShapeKind::Arrow: {
      const float angle = s.rotation * kDegrees;
      const std::vector<glm::vec2> head =
          unit.Points({{0.48f, 0.86f}, {0.94f, 0.5f}, {0.48f, 0.14f}});
      const glm::vec2 shaftCenter = unit.origin + glm::vec2(0.32f, 0.5f) * unit.size;
      const glm::vec2 shaftHalf = glm::vec2(0.24f, 0.11f) * unit.size;
      const glm::vec2 pivot = unit.origin + glm::vec2(0.5f) * unit.size;
      const float round = unit.size * 0.03f;
      add(
          [=](glm::vec2 p) {
            // The sample point is turned back by the angle instead of turning the arrow forward.
            // The arrow is laid out pointing right, so a rotation of 90 makes it point up: a point
            // above the pivot is looked up to its right.
            const glm::vec2 q = pivot + Rotated(p - pivot, -angle);
            return std::min(PolygonDistance(q, head) - round,
                            BoxDistance(q, shaftCenter, shaftHalf, round));
          },
          top, bottom, rectMin, rectMax);
      break;
    }
    case ShapeKind::Padlock: {
      const float u = unit.size;
      const glm::vec2 o = unit.origin;
      const glm::vec2 ringCenter = o + glm::vec2(0.5f, 0.6f) * u;
      const float ringRadius = 0.24f * u;
      const float ringHalf = 0.065f * u;
      // The shackle: the upper half of a ring, with legs down into the body.
      addFlat(
          [=](glm::vec2 p) {
            const glm::vec2 d = p - ringCenter;
            // Below the ring's centre the arc reports far outside, which leaves the lower half to
            // the straight legs.
            const float arc = d.y >= 0.0f ? std::abs(glm::length(d) - ringRadius) - ringHalf : 1e9f;
            const float legs =
                std::min(BoxDistance(p, ringCenter + glm::vec2(-ringRadius, -0.08f * u),
                                     glm::vec2(ringHalf, 0.08f * u), 0.0f),
                         BoxDistance(p, ringCenter + glm::vec2(ringRadius, -0.08f * u),
                                     glm::vec2(ringHalf, 0.08f * u), 0.0f));
            return std::min(arc, legs);
          },
          Darken(top, 0.25f), o, o + glm::vec2(u));
      // Added after the shackle so that it hides the leg ends: the body spans 0.04 to 0.56 of the
      // height and the legs come down to 0.44. Its upper bound is 0.56 as well, so the gradient
      // ends at the body's top edge and not at the shackle's.
      const glm::vec2 bodyCenter = o + glm::vec2(0.5f, 0.3f) * u;
      const glm::vec2 holeCenter = o + glm::vec2(0.5f, 0.34f) * u;
      add(
          [=](glm::vec2 p) {
            const float body = BoxDistance(p, bodyCenter, glm::vec2(0.36f, 0.26f) * u, 0.08f * u);
            const float hole = std::min(glm::length(p - holeCenter) - 0.065f * u,
                                        BoxDistance(p, holeCenter - glm::vec2(0.0f, 0.07f * u),
                                                    glm::vec2(0.03f, 0.07f) * u, 0.02f * u));
            // Cuts the keyhole out of the body. Where body is -5 and hole is -2, the larger of -5
            // and 2 is 2, which is outside, so nothing is painted there.
            return std::max(body, -hole);
          },
          top, bottom, o, o + glm::vec2(u, 0.56f * u));
      break;
    }
    case ShapeKind::Hand: {
      const float u = unit.size;
      const glm::vec2 o = unit.origin;
      const auto at = [&](float x, float y) { return o + glm::vec2(x, y) * u; };
      const glm::vec2 fingerA = at(0.40f, 0.50f), fingerB = at(0.40f, 0.90f);
      const glm::vec2 thumbA = at(0.36f, 0.36f), thumbB = at(0.20f, 0.52f);
      const glm::vec2 palm = at(0.55f, 0.34f);
      const glm::vec2 knuckles[3] = {at(0.54f, 0.52f), at(0.66f, 0.50f), at(0.76f, 0.45f)};
      const glm::vec2 cuff = at(0.56f, 0.09f);
      add(
          [=](glm::vec2 p) {
            // Finger, thumb, palm and knuckles merge into one distance, so they share a gradient
            // and a stroke goes round the whole hand without lines between the parts.
            float d = SegmentDistance(p, fingerA, fingerB) - 0.085f * u;
            d = std::min(d, SegmentDistance(p, thumbA, thumbB) - 0.07f * u);
            d = std::min(d, BoxDistance(p, palm, glm::vec2(0.23f, 0.19f) * u, 0.1f * u));
            for (glm::vec2 k : knuckles)
              d = std::min(d, glm::length(p - k) - 0.075f * u);
            return d;
          },
          top, bottom, o, o + glm::vec2(u));
      // The cuff needs its own layer for its darker colour. It reaches up to 0.16 of the height
      // and the palm starts at 0.15, so the two overlap slightly.
      addFlat(
          [=](glm::vec2 p) { return BoxDistance(p, cuff, glm::vec2(0.19f, 0.07f) * u, 0.03f * u); },
          Darken(bottom, 0.2f), o, o + glm::vec2(u, 0.2f * u));
      break;
    }
    case ShapeKind::CutStone: {
      // Fractions of the whole rect, not of the centred square the icons use, so the stone
      // stretches with a rect that isn't square.
      const auto at = [&](float x, float y) {
        return rectMin + glm::vec2(x, y) * (rectMax - rectMin);
      };
      struct Facet {
        std::vector<glm::vec2> points;
        Color color;
      };
      const glm::vec2 tl = at(0.27f, 0.94f), tr = at(0.73f, 0.94f), gl = at(0.02f, 0.64f),
                      gr = at(0.98f, 0.64f), il = at(0.38f, 0.64f), ir = at(0.62f, 0.64f),
                      culet = at(0.5f, 0.03f);
      // Each facet is one flat shade of the main colour; the bottom colour plays no part in this
      // shape.
      const Facet facets[] = {
          {{tl, il, gl}, Lighten(top, 0.25f)},
          {{tl, tr, ir, il}, Lighten(top, 0.45f)},
          {{tr, gr, ir}, top},
          {{gl, il, culet}, Darken(top, 0.1f)},
          {{il, ir, culet}, Lighten(top, 0.15f)},
          {{ir, gr, culet}, Darken(top, 0.35f)},
      };
      for (const Facet& facet : facets) {
        const std::vector<glm::vec2> points = facet.points;
        // Facets overlap by half a pixel, so no seam shows between them.
        addFlat([=](glm::vec2 p) { return PolygonDistance(p, points) - 0.5f; }, facet.color,
                rectMin, rectMax);
      }
      // Added last so that it lies over the facets. Its inner radius is a quarter of the outer,
      // which gives four thin rays.
      const std::vector<glm::vec2> sparkle =
          StarPoints(at(0.36f, 0.82f), minSide * 0.1f, minSide * 0.025f, 4, 0.0f);
      addFlat([=](glm::vec2 p) { return PolygonDistance(p, sparkle); }, Color{1, 1, 1, 0.9f},
              rectMin, rectMax);
      break;
    }
    case ShapeKind::Stripes: {
      // No colours means no layers, and the division by bands below is never reached.
      const size_t bands = s.colors.size();
      for (size_t i = 0; i < bands; ++i) {
        // Each band runs to the far edge and the next paints over it, so no seam shows.
        glm::vec2 low = rectMin, high = rectMax;
        // The share of the rect at which this band begins, from the left or from the top. Three
        // bands in a rect from 0 to 30 high get the upper edges 30, 20 and 10, so the first colour
        // is the top one.
        const float f = static_cast<float>(i) / static_cast<float>(bands);
        if (s.vertical) {
          low.x = rectMin.x + (rectMax.x - rectMin.x) * f;
        } else {
          high.y = rectMax.y - (rectMax.y - rectMin.y) * f;
        }
        const glm::vec2 c = (low + high) * 0.5f, half = (high - low) * 0.5f;
        addFlat([=](glm::vec2 p) { return BoxDistance(p, c, half, 0.0f); }, s.colors[i], low, high);
      }
      break;
    }
    case ShapeKind::FlagCross: {
      const float half = std::max(0.5f, s.thickness * 0.5f);
      // The bars cross at the shape's center while each still spans the whole rect, which allows a
      // cross set off to one side.
      const glm::vec2 c = s.center;
      const glm::vec2 rectHalf = (rectMax - rectMin) * 0.5f;
      add(
          [=](glm::vec2 p) {
            return std::min(BoxDistance(p, {rectCenter.x, c.y}, {rectHalf.x, half}, 0.0f),
                            BoxDistance(p, {c.x, rectCenter.y}, {half, rectHalf.y}, 0.0f));
          },
          top, bottom, rectMin, rectMax);
      break;
    }
    case ShapeKind::Saltire: {
      const float half = std::max(0.5f, s.thickness * 0.5f);
      const glm::vec2 a = rectMin, b = rectMax, c(rectMin.x, rectMax.y), d(rectMax.x, rectMin.y);
      const glm::vec2 rc = rectCenter, rh = (rectMax - rectMin) * 0.5f;
      add(
          [=](glm::vec2 p) {
            const float bars = std::min(SegmentDistance(p, a, b), SegmentDistance(p, c, d)) - half;
            // The larger distance keeps only what is in both, so the bars' round caps and edges
            // don't stick out past the corners of the rect.
            return std::max(bars, BoxDistance(p, rc, rh, 0.0f));
          },
          top, bottom, rectMin, rectMax);
      break;
    }
  }
}

// Blends one layer over the picture, in premultiplied colour.
void SpritePainter::Fill(const Layer& layer) {
  // An anti-aliased edge reaches half a pixel past the shape, so the bounds are widened before
  // they are limited to the picture. Without the limits the index into pixels_ would run out of
  // range.
  const int x0 = std::max(0, static_cast<int>(std::floor(layer.low.x)) - 2);
  const int y0 = std::max(0, static_cast<int>(std::floor(layer.low.y)) - 2);
  const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(layer.high.x)) + 2);
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(layer.high.y)) + 2);
  // Keeps a layer with no height from dividing by zero.
  const float span = std::max(1e-3f, layer.y1 - layer.y0);
  for (int y = y0; y <= y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    // 0 at the bottom colour and 1 at the top one; rows beyond the span keep the end colour.
    const float t = std::clamp((py - layer.y0) / span, 0.0f, 1.0f);
    const Color c{layer.bottom.r + (layer.top.r - layer.bottom.r) * t,
                  layer.bottom.g + (layer.top.g - layer.bottom.g) * t,
                  layer.bottom.b + (layer.top.b - layer.bottom.b) * t,
                  layer.bottom.a + (layer.top.a - layer.bottom.a) * t};
    for (int x = x0; x <= x1; ++x) {
      // A centre half a pixel or more inside is fully covered, one on the edge gets 0.5, and one
      // half a pixel outside gets nothing.
      const float coverage =
          std::clamp(0.5f - layer.distance({static_cast<float>(x) + 0.5f, py}), 0.0f, 1.0f);
      if (coverage <= 0.0f) continue;
      const float alpha = c.a * coverage;
      glm::vec4& dst = pixels_[static_cast<size_t>(y) * width_ + x];
      // The source is multiplied by its alpha here, while dst already is. Blue at alpha 0.5 over
      // opaque red gives (0, 0, 0.5, 0.5) + (0.5, 0, 0, 0.5) = (0.5, 0, 0.5, 1).
      dst = glm::vec4(c.r * alpha, c.g * alpha, c.b * alpha, alpha) + dst * (1.0f - alpha);
    }
  }
}

// All outlines go down before the first fill, so in a shape of several layers no outline runs
// across a neighbour's fill. The outline fills the whole grown shape and not just a rim, so a
// translucent fill lets the stroke colour show through.
void SpritePainter::Paint(const VectorShape& shape) {
  std::vector<Layer> layers;
  Expand(shape, layers);
  if (shape.stroke > 0.0f) {
    // The outline is the shape grown by the stroke width, painted first.
    for (const Layer& layer : layers) {
      // A copy, because the loop at the end still fills the original layer.
      Layer outline = layer;
      const auto inner = layer.distance;
      const float grow = shape.stroke;
      outline.distance = [inner, grow](glm::vec2 p) { return inner(p) - grow; };
      outline.top = outline.bottom = shape.strokeColor;
      // The bounds grow with the distance, or Fill would cut off a wide stroke.
      outline.low -= glm::vec2(grow);
      outline.high += glm::vec2(grow);
      Fill(outline);
    }
  }
  for (const Layer& layer : layers)
    Fill(layer);
}

// Treats the picture as one rounded box and fades what lies outside it. Colour and alpha are
// scaled by the same factor, which keeps the pixels premultiplied. Anything painted afterwards
// would fill the corners again.
void SpritePainter::RoundCorners(float radius) {
  if (radius <= 0.0f) return;
  const glm::vec2 half(static_cast<float>(width_) * 0.5f, static_cast<float>(height_) * 0.5f);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const float d = BoxDistance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f},
                                  half, half, radius);
      pixels_[static_cast<size_t>(y) * width_ + x] *= std::clamp(0.5f - d, 0.0f, 1.0f);
    }
  }
}

// Four bytes a pixel in the order of pixels_. Values are rounded, not cut off, so 0.5 becomes 128.
std::vector<uint8_t> SpritePainter::Pixels() const {
  std::vector<uint8_t> out(pixels_.size() * 4);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    for (int c = 0; c < 4; ++c) {
      out[i * 4 + c] =
          static_cast<uint8_t>(std::lround(std::clamp(pixels_[i][c], 0.0f, 1.0f) * 255.0f));
    }
  }
  return out;
}

// Coordinates outside the picture read the nearest edge pixel. Alpha is divided back out to give
// the straight colour; a fully transparent pixel has none to recover and would divide by zero.
Color SpritePainter::At(int x, int y) const {
  const glm::vec4 p = pixels_[static_cast<size_t>(std::clamp(y, 0, height_ - 1)) * width_ +
                              std::clamp(x, 0, width_ - 1)];
  if (p.a <= 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

}  // namespace engine::ui

/*
 * Turns one vector shape at a time into pixels by way of layers, each a signed distance function
 * with two gradient colours and bounds. Paint has Expand pick the builder for the shape's kind,
 * the builder appends its layers through a LayerSink, and Fill blends each layer over the shared
 * pixel buffer. Layers and shapes cover what was painted before them, so the order of both
 * matters. RoundCorners cuts only what is already in the buffer, so it belongs after the last
 * Paint, and Pixels then converts the result to bytes.
 */
#include "engine/ui/SpritePainter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace engine::ui {

// One distance field to fill: negative inside the shape, zero on its edge, in pixels. It stands
// outside the unnamed namespace because the header declares it and SpritePainter's private methods
// take it.
struct PaintLayer {
  std::function<float(glm::vec2)> distance;
  Color top;
  Color bottom;
  float y0 = 0.0f;  // where the gradient reaches bottom
  float y1 = 1.0f;  // and top
  // Fill visits only the pixels between these corners plus a small margin, so bounds that are too
  // tight cut the shape off. The defaults are wide enough to leave only the picture's own edges as
  // a limit.
  glm::vec2 low{-1e9f};
  glm::vec2 high{1e9f};
};

namespace {

using Distance = std::function<float(glm::vec2)>;

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

// Moves each channel the given part of its way to 1 and keeps alpha: 0.2 lightened by 0.25 becomes
// 0.2 + 0.8 * 0.25 = 0.4.
Color Lighten(const Color& c, float amount) {
  return {c.r + (1.0f - c.r) * amount, c.g + (1.0f - c.g) * amount, c.b + (1.0f - c.b) * amount,
          c.a};
}
// Scales each channel towards 0 and keeps alpha: 0.8 darkened by 0.25 becomes 0.6.
Color Darken(const Color& c, float amount) {
  return {c.r * (1.0f - amount), c.g * (1.0f - amount), c.b * (1.0f - amount), c.a};
}

// Counterclockwise for a positive angle, as y points up: (1, 0) turned by a quarter turn becomes
// (0, 1).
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
    // The shorter side sets the scale, so icons are not stretched. The lower limit keeps the size
    // above zero for an empty rect.
    size = std::max(1e-3f, std::min(rect.z, rect.w));
    // The spare length is split evenly: a rect 100 by 60 at the origin gives a square of 60 that
    // starts at (20, 0).
    origin = glm::vec2(rect.x + (rect.z - size) * 0.5f, rect.y + (rect.w - size) * 0.5f);
  }
  glm::vec2 ToUnit(glm::vec2 p) const { return (p - origin) / size; }
  // Takes points in 0 to 1 and returns them in the shape's own coordinates, in the same order.
  std::vector<glm::vec2> Points(std::initializer_list<glm::vec2> unit) const {
    std::vector<glm::vec2> out;
    for (glm::vec2 u : unit)
      out.push_back(origin + u * size);
    return out;
  }
};

// Distance to the nearest segment, never negative; callers subtract half the stroke width, which
// gives round ends and joints. One point makes a dot, and an empty list is far from everything, so
// it paints nothing.
float PolylineDistance(glm::vec2 p, const std::vector<glm::vec2>& points) {
  if (points.size() == 1) return glm::length(p - points[0]);
  float best = 1e9f;
  for (size_t i = 0; i + 1 < points.size(); ++i)
    best = std::min(best, SpritePainter::SegmentDistance(p, points[i], points[i + 1]));
  return best;
}

// Walks once around the centre, taking the outer and the inner radius in turn, and starts with a
// tip pointing straight up when rotation (in radians) is 0. A count of 4 gives 8 points, 45
// degrees apart.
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

// The buffer starts fully transparent and is sized from the members already raised to at least 1,
// which works because width_ and height_ are declared before pixels_.
SpritePainter::SpritePainter(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), glm::vec4(0.0f)) {}

// Measures to a box shrunk by the radius, then takes the radius off again, which rounds the
// corners. With half size (10, 5), radius 2 and a point 13 to the right of the centre, q is (5,
// -3) and the result is 5 - 2 = 3, the true gap to the edge at 10.
float SpritePainter::BoxDistance(glm::vec2 p, glm::vec2 center, glm::vec2 halfSize, float radius) {
  // A radius above the shorter half side would turn the shrunken box inside out; capped, it gives
  // fully round ends.
  radius = std::min(radius, std::min(halfSize.x, halfSize.y));
  const glm::vec2 q = glm::abs(p - center) - (halfSize - glm::vec2(radius));
  // The first term counts only outside the shrunken box and the second only inside it, so one of
  // them is zero.
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float SpritePainter::SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float length2 = glm::dot(ab, ab);
  // The nearest point on the line, held between the two ends. A segment of no length uses its
  // start, which avoids dividing by zero.
  const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

// Keeps the smallest squared distance to the edges, so one square root at the end is enough, and
// takes the sign from the even-odd test: an area the outline winds around twice counts as outside.
// Fewer than three points enclose nothing and come out as far away.
float SpritePainter::PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& v) {
  if (v.size() < 3) return 1e9f;
  float nearest = glm::dot(p - v[0], p - v[0]);
  bool inside = false;
  // j trails i and starts at the last point, so the closing edge is included and the list need not
  // repeat its first point. The crossing test divides by an edge's height only when its ends lie
  // on different sides of the ray, so that height is not zero.
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const glm::vec2 edge = v[j] - v[i];
    const glm::vec2 w = p - v[i];
    const glm::vec2 b = w - edge * std::clamp(glm::dot(w, edge) / glm::dot(edge, edge), 0.0f, 1.0f);
    nearest = std::min(nearest, glm::dot(b, b));
    // Even-odd crossing of a ray to the right.
    if ((v[i].y > p.y) != (v[j].y > p.y) &&
        p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
      inside = !inside;
    }
  }
  return (inside ? -1.0f : 1.0f) * std::sqrt(nearest);
}

namespace {

// Where a shape's layers go, with the shape's own rect and colours at hand.
class LayerSink {
 public:
  // Keeps references to the shape and to the list, so it must not outlive either. The corners are
  // set before the centre, which is computed from them.
  LayerSink(const VectorShape& shape, std::vector<PaintLayer>& layers)
      : rectMin(shape.rect.x, shape.rect.y),
        rectMax(shape.rect.x + shape.rect.z, shape.rect.y + shape.rect.w),
        rectCenter((rectMin + rectMax) * 0.5f),
        unit(shape.rect),
        minSide(std::min(shape.rect.z, shape.rect.w)),
        shape_(shape),
        layers_(layers) {}

  // In the shape's gradient, from its colour at `high` down to its bottom colour at `low`.
  void Shaded(Distance distance, glm::vec2 low, glm::vec2 high) {
    Add(std::move(distance), Top(), Bottom(), low, high);
  }
  void Flat(Distance distance, Color color, glm::vec2 low, glm::vec2 high) {
    Add(std::move(distance), color, color, low, high);
  }
  const Color& Top() const { return shape_.color; }
  const Color& Bottom() const { return shape_.BottomColor(); }

  const glm::vec2 rectMin;
  const glm::vec2 rectMax;
  const glm::vec2 rectCenter;
  const UnitBox unit;
  const float minSide;

 private:
  // The vertical bounds are also the ends of the gradient, so changing a shaded layer's bounds
  // moves its colours as well as its clipping.
  void Add(Distance distance, Color top, Color bottom, glm::vec2 low, glm::vec2 high) {
    layers_.push_back({std::move(distance), top, bottom, low.y, high.y, low, high});
  }

  const VectorShape& shape_;
  std::vector<PaintLayer>& layers_;
};

// An empty list leaves this at 1e9 and Highest at -1e9; such bounds are the wrong way round, and
// Fill then visits no pixels.
glm::vec2 Lowest(const std::vector<glm::vec2>& points, float grow = 0.0f) {
  glm::vec2 low(1e9f);
  for (glm::vec2 p : points)
    low = glm::min(low, p - grow);
  return low;
}
glm::vec2 Highest(const std::vector<glm::vec2>& points, float grow = 0.0f) {
  glm::vec2 high(-1e9f);
  for (glm::vec2 p : points)
    high = glm::max(high, p + grow);
  return high;
}

// Rounded rect, circle, ring, polygon, regular polygon, star and polyline: the geometric kinds,
// each one layer in the shape's gradient.
void AddGeometric(const VectorShape& s, LayerSink& out) {
  // The box around the centre, for the kinds whose outline lies at the radius. The distance
  // functions below capture by value, since they are called after this function has returned.
  const glm::vec2 aroundLow = s.center - glm::vec2(s.radius);
  const glm::vec2 aroundHigh = s.center + glm::vec2(s.radius);
  switch (s.shape) {
    case ShapeKind::RoundedRect: {
      const glm::vec2 centre = out.rectCenter;
      const glm::vec2 half = (out.rectMax - out.rectMin) * 0.5f;
      out.Shaded([=](glm::vec2 p) { return SpritePainter::BoxDistance(p, centre, half, s.radius); },
                 out.rectMin, out.rectMax);
      break;
    }
    case ShapeKind::Circle:
      out.Shaded([=](glm::vec2 p) { return glm::length(p - s.center) - s.radius; }, aroundLow,
                 aroundHigh);
      break;
    case ShapeKind::Ring: {
      // The band lies inward from the radius. With radius 20 and no thickness given, t is 5, so
      // the distance is taken from a circle of 17.5 and the band covers 15 to 20.
      const float t = s.thickness > 0.0f ? s.thickness : s.radius * 0.25f;
      out.Shaded(
          [=](glm::vec2 p) {
            return std::abs(glm::length(p - s.center) - (s.radius - t * 0.5f)) - t * 0.5f;
          },
          aroundLow, aroundHigh);
      break;
    }
    case ShapeKind::Polygon: {
      const std::vector<glm::vec2> points = s.points;
      out.Shaded([=](glm::vec2 p) { return SpritePainter::PolygonDistance(p, points) - s.radius; },
                 Lowest(points), Highest(points));
      break;
    }
    case ShapeKind::RegularPolygon:
    case ShapeKind::Star: {
      // Fewer than three corners would enclose no area, so a star too gets at least three tips
      // here.
      const int sides = std::max(3, s.count);
      std::vector<glm::vec2> points;
      if (s.shape == ShapeKind::Star) {
        const float inner = s.innerRadius > 0.0f ? s.innerRadius : s.radius * 0.45f;
        points = StarPoints(s.center, s.radius, inner, sides, s.rotation * kDegrees);
      } else {
        for (int i = 0; i < sides; ++i) {
          // The first corner points straight up, so a count of 4 gives a diamond, and a rotation
          // of 45 turns it into an upright square.
          const float angle =
              s.rotation * kDegrees + std::numbers::pi_v<float> * 0.5f +
              static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(sides);
          points.push_back(s.center + glm::vec2(std::cos(angle), std::sin(angle)) * s.radius);
        }
      }
      out.Shaded([=](glm::vec2 p) { return SpritePainter::PolygonDistance(p, points); }, aroundLow,
                 aroundHigh);
      break;
    }
    case ShapeKind::Line: {
      const std::vector<glm::vec2> points = s.points;
      if (points.empty()) break;
      // Half the width, at least half a unit, so a line with no thickness still shows one unit
      // wide. The bounds grow by the same amount because the stroke reaches that far past its
      // points.
      const float half = std::max(0.5f, s.thickness * 0.5f);
      out.Shaded([=](glm::vec2 p) { return PolylineDistance(p, points) - half; },
                 Lowest(points, half), Highest(points, half));
      break;
    }
    default:
      break;
  }
}

// Check, cross and back: strokes of one width through points of the unit square.
void AddStrokes(const VectorShape& s, LayerSink& out) {
  // With no thickness given the stroke is 16% of the shorter side: 100 gives a width of 16 and a
  // half width of 8.
  const float half = (s.thickness > 0.0f ? s.thickness : out.minSide * 0.16f) * 0.5f;
  const UnitBox& unit = out.unit;
  std::vector<std::vector<glm::vec2>> strokes;
  if (s.shape == ShapeKind::Check) {
    strokes.push_back(unit.Points({{0.16f, 0.52f}, {0.40f, 0.28f}, {0.84f, 0.74f}}));
  } else if (s.shape == ShapeKind::Cross) {
    strokes.push_back(unit.Points({{0.22f, 0.22f}, {0.78f, 0.78f}}));
    strokes.push_back(unit.Points({{0.22f, 0.78f}, {0.78f, 0.22f}}));
  } else {
    strokes.push_back(unit.Points({{0.64f, 0.86f}, {0.30f, 0.5f}, {0.64f, 0.14f}}));
  }
  // The strokes share one layer through the minimum of their distances, so a translucent colour is
  // not blended twice where they cross.
  out.Shaded(
      [=](glm::vec2 p) {
        float d = 1e9f;
        for (const auto& stroke : strokes)
          d = std::min(d, PolylineDistance(p, stroke));
        return d - half;
      },
      out.rectMin, out.rectMax);
}

void AddPlay(LayerSink& out) {
  const std::vector<glm::vec2> points =
      out.unit.Points({{0.3f, 0.18f}, {0.84f, 0.5f}, {0.3f, 0.82f}});
  // Taking this off the distance pushes the triangle's edge outwards and rounds its corners. At a
  // side of 100 it is 7, which moves the right tip from 84 to 91, still within the rect.
  const float round = out.minSide * 0.07f;
  out.Shaded([=](glm::vec2 p) { return SpritePainter::PolygonDistance(p, points) - round; },
             out.rectMin, out.rectMax);
}

void AddArrow(const VectorShape& s, LayerSink& out) {
  const UnitBox& unit = out.unit;
  const float angle = s.rotation * kDegrees;
  const std::vector<glm::vec2> head = unit.Points({{0.48f, 0.86f}, {0.94f, 0.5f}, {0.48f, 0.14f}});
  const glm::vec2 shaftCenter = unit.origin + glm::vec2(0.32f, 0.5f) * unit.size;
  const glm::vec2 shaftHalf = glm::vec2(0.24f, 0.11f) * unit.size;
  const glm::vec2 pivot = unit.origin + glm::vec2(0.5f) * unit.size;
  const float round = unit.size * 0.03f;
  out.Shaded(
      [=](glm::vec2 p) {
        // Turns the sampled point backwards instead of turning the arrow. With a rotation of 90, a
        // point 10 above the pivot is looked up 10 to its right, where the unturned head lies, so
        // the arrow points up.
        const glm::vec2 q = pivot + Rotated(p - pivot, -angle);
        return std::min(SpritePainter::PolygonDistance(q, head) - round,
                        SpritePainter::BoxDistance(q, shaftCenter, shaftHalf, round));
      },
      out.rectMin, out.rectMax);
}

void AddPadlock(LayerSink& out) {
  using Painter = SpritePainter;
  const float u = out.unit.size;
  const glm::vec2 o = out.unit.origin;
  const glm::vec2 ringCenter = o + glm::vec2(0.5f, 0.6f) * u;
  const float ringRadius = 0.24f * u;
  const float ringHalf = 0.065f * u;
  // The shackle: the upper half of a ring, with legs down into the body.
  out.Flat(
      [=](glm::vec2 p) {
        const glm::vec2 d = p - ringCenter;
        // Below the ring's centre the arc counts as far away and only the legs remain. They run
        // from 0.6 down to 0.44 of the square, past the body's top at 0.56, and the body, added
        // later, covers their ends.
        const float arc = d.y >= 0.0f ? std::abs(glm::length(d) - ringRadius) - ringHalf : 1e9f;
        const float legs =
            std::min(Painter::BoxDistance(p, ringCenter + glm::vec2(-ringRadius, -0.08f * u),
                                          glm::vec2(ringHalf, 0.08f * u), 0.0f),
                     Painter::BoxDistance(p, ringCenter + glm::vec2(ringRadius, -0.08f * u),
                                          glm::vec2(ringHalf, 0.08f * u), 0.0f));
        return std::min(arc, legs);
      },
      Darken(out.Top(), 0.25f), o, o + glm::vec2(u));
  const glm::vec2 bodyCenter = o + glm::vec2(0.5f, 0.3f) * u;
  const glm::vec2 holeCenter = o + glm::vec2(0.5f, 0.34f) * u;
  // The upper bound is exactly the body's top edge (0.3 + 0.26 = 0.56), so the gradient spans the
  // body rather than the whole square.
  out.Shaded(
      [=](glm::vec2 p) {
        const float body =
            Painter::BoxDistance(p, bodyCenter, glm::vec2(0.36f, 0.26f) * u, 0.08f * u);
        const float hole = std::min(glm::length(p - holeCenter) - 0.065f * u,
                                    Painter::BoxDistance(p, holeCenter - glm::vec2(0.0f, 0.07f * u),
                                                         glm::vec2(0.03f, 0.07f) * u, 0.02f * u));
        // The larger of the body and the negated hole cuts the keyhole out, leaving those pixels
        // with whatever was painted before.
        return std::max(body, -hole);
      },
      o, o + glm::vec2(u, 0.56f * u));
}

void AddHand(LayerSink& out) {
  using Painter = SpritePainter;
  const float u = out.unit.size;
  const glm::vec2 o = out.unit.origin;
  // Captures by reference, so it serves only while this function runs; the layers keep the
  // finished points instead.
  const auto at = [&](float x, float y) { return o + glm::vec2(x, y) * u; };
  const glm::vec2 fingerA = at(0.40f, 0.50f), fingerB = at(0.40f, 0.90f);
  const glm::vec2 thumbA = at(0.36f, 0.36f), thumbB = at(0.20f, 0.52f);
  const glm::vec2 palm = at(0.55f, 0.34f);
  const glm::vec2 knuckles[3] = {at(0.54f, 0.52f), at(0.66f, 0.50f), at(0.76f, 0.45f)};
  const glm::vec2 cuff = at(0.56f, 0.09f);
  out.Shaded(
      [=](glm::vec2 p) {
        // Finger, thumb, palm and knuckles merge into one outline by the smallest distance, so no
        // inner edges show and one gradient runs over the whole hand.
        float d = Painter::SegmentDistance(p, fingerA, fingerB) - 0.085f * u;
        d = std::min(d, Painter::SegmentDistance(p, thumbA, thumbB) - 0.07f * u);
        d = std::min(d, Painter::BoxDistance(p, palm, glm::vec2(0.23f, 0.19f) * u, 0.1f * u));
        for (glm::vec2 k : knuckles)
          d = std::min(d, glm::length(p - k) - 0.075f * u);
        return d;
      },
      o, o + glm::vec2(u));
  // Painted after the hand. Its top at 0.16 of the square lies just above the palm's lower edge at
  // 0.15, so no gap opens between them.
  out.Flat(
      [=](glm::vec2 p) {
        return Painter::BoxDistance(p, cuff, glm::vec2(0.19f, 0.07f) * u, 0.03f * u);
      },
      Darken(out.Bottom(), 0.2f), o, o + glm::vec2(u, 0.2f * u));
}

void AddCutStone(LayerSink& out) {
  const glm::vec2 rectMin = out.rectMin;
  const glm::vec2 rectMax = out.rectMax;
  const Color& top = out.Top();
  // Fractions of the whole rect, not of the centred square, so the stone stretches with its rect.
  const auto at = [&](float x, float y) { return rectMin + glm::vec2(x, y) * (rectMax - rectMin); };
  struct Facet {
    std::vector<glm::vec2> points;
    Color color;
  };
  const glm::vec2 tl = at(0.27f, 0.94f), tr = at(0.73f, 0.94f), gl = at(0.02f, 0.64f),
                  gr = at(0.98f, 0.64f), il = at(0.38f, 0.64f), ir = at(0.62f, 0.64f),
                  culet = at(0.5f, 0.03f);
  // Shades of the shape's main colour alone; its bottom colour plays no part. Where two facets
  // overlap, the later one in this list is on top.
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
    out.Flat([=](glm::vec2 p) { return SpritePainter::PolygonDistance(p, points) - 0.5f; },
             facet.color, rectMin, rectMax);
  }
  // A four-tipped glint, painted last so that it lies over the facets. Its size follows the
  // shorter side, so it keeps its proportions in a stretched rect.
  const std::vector<glm::vec2> sparkle =
      StarPoints(at(0.36f, 0.82f), out.minSide * 0.1f, out.minSide * 0.025f, 4, 0.0f);
  out.Flat([=](glm::vec2 p) { return SpritePainter::PolygonDistance(p, sparkle); },
           Color{1, 1, 1, 0.9f}, rectMin, rectMax);
}

// Stripes, the cross of a flag and a saltire: the flag kinds, filling the rect.
void AddFlagParts(const VectorShape& s, LayerSink& out) {
  using Painter = SpritePainter;
  const glm::vec2 rectMin = out.rectMin;
  const glm::vec2 rectMax = out.rectMax;
  const glm::vec2 rc = out.rectCenter;
  const glm::vec2 rh = (rectMax - rectMin) * 0.5f;
  const float half = std::max(0.5f, s.thickness * 0.5f);
  if (s.shape == ShapeKind::Stripes) {
    // With no colours the loop does not run, so there is no layer and no division by zero.
    const size_t bands = s.colors.size();
    for (size_t i = 0; i < bands; ++i) {
      // Each band runs to the far edge and the next paints over it, so no seam shows.
      glm::vec2 low = rectMin, high = rectMax;
      // Horizontal bands count from the top, vertical ones from the left. Three horizontal bands
      // in a rect from 0 to 90 have their upper edges at 90, 60 and 30, and each reaches down to
      // 0.
      const float f = static_cast<float>(i) / static_cast<float>(bands);
      if (s.vertical) {
        low.x = rectMin.x + (rectMax.x - rectMin.x) * f;
      } else {
        high.y = rectMax.y - (rectMax.y - rectMin.y) * f;
      }
      const glm::vec2 c = (low + high) * 0.5f, bandHalf = (high - low) * 0.5f;
      out.Flat([=](glm::vec2 p) { return Painter::BoxDistance(p, c, bandHalf, 0.0f); }, s.colors[i],
               low, high);
    }
  } else if (s.shape == ShapeKind::FlagCross) {
    // The arms cross at the shape's centre but take their length and middle from the rect, so an
    // off-centre cross still reaches all four edges.
    const glm::vec2 c = s.center;
    out.Shaded(
        [=](glm::vec2 p) {
          return std::min(Painter::BoxDistance(p, {rc.x, c.y}, {rh.x, half}, 0.0f),
                          Painter::BoxDistance(p, {c.x, rc.y}, {half, rh.y}, 0.0f));
        },
        rectMin, rectMax);
  } else {
    const glm::vec2 a = rectMin, b = rectMax, c(rectMin.x, rectMax.y), d(rectMax.x, rectMin.y);
    out.Shaded(
        [=](glm::vec2 p) {
          const float bars =
              std::min(Painter::SegmentDistance(p, a, b), Painter::SegmentDistance(p, c, d)) - half;
          // The larger distance keeps only what lies inside both the bars and the rect. Without it
          // the round ends of the bars would stick out past the corners, into the margin Fill
          // adds.
          return std::max(bars, Painter::BoxDistance(p, rc, rh, 0.0f));
        },
        rectMin, rectMax);
  }
}

}  // namespace

// Appends the layers in the order they are to be painted, the lowest first. A kind with no case
// here adds none, so it paints nothing, not even an outline.
void SpritePainter::Expand(const VectorShape& s, std::vector<Layer>& layers) const {
  LayerSink out(s, layers);
  switch (s.shape) {
    case ShapeKind::RoundedRect:
    case ShapeKind::Circle:
    case ShapeKind::Ring:
    case ShapeKind::Polygon:
    case ShapeKind::RegularPolygon:
    case ShapeKind::Star:
    case ShapeKind::Line:
      AddGeometric(s, out);
      break;
    case ShapeKind::Check:
    case ShapeKind::Cross:
    case ShapeKind::Back:
      AddStrokes(s, out);
      break;
    case ShapeKind::Play:
      AddPlay(out);
      break;
    case ShapeKind::Arrow:
      AddArrow(s, out);
      break;
    case ShapeKind::Padlock:
      AddPadlock(out);
      break;
    case ShapeKind::Hand:
      AddHand(out);
      break;
    case ShapeKind::CutStone:
      AddCutStone(out);
      break;
    case ShapeKind::Stripes:
    case ShapeKind::FlagCross:
    case ShapeKind::Saltire:
      AddFlagParts(s, out);
      break;
  }
}

void SpritePainter::Fill(const Layer& layer) {
  // The two extra pixels leave room for the soft edge outside the bounds. Clipping to the picture
  // keeps the indices valid, and a layer wholly outside gives an empty loop.
  const int x0 = std::max(0, static_cast<int>(std::floor(layer.low.x)) - 2);
  const int y0 = std::max(0, static_cast<int>(std::floor(layer.low.y)) - 2);
  const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(layer.high.x)) + 2);
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(layer.high.y)) + 2);
  // Keeps the division below valid when a layer has no height.
  const float span = std::max(1e-3f, layer.y1 - layer.y0);
  for (int y = y0; y <= y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    // Colour depends on height alone, so it is worked out once per row. With y0 at 10 and y1 at
    // 30, row 14 is sampled at 14.5 and gets 0.225 of the way from bottom to top.
    const float t = std::clamp((py - layer.y0) / span, 0.0f, 1.0f);
    const Color c{layer.bottom.r + (layer.top.r - layer.bottom.r) * t,
                  layer.bottom.g + (layer.top.g - layer.bottom.g) * t,
                  layer.bottom.b + (layer.top.b - layer.bottom.b) * t,
                  layer.bottom.a + (layer.top.a - layer.bottom.a) * t};
    for (int x = x0; x <= x1; ++x) {
      // A pixel centre on the edge is half covered; half a pixel inside gives full coverage and
      // half a pixel outside gives none.
      const float coverage =
          std::clamp(0.5f - layer.distance({static_cast<float>(x) + 0.5f, py}), 0.0f, 1.0f);
      if (coverage <= 0.0f) continue;
      const float alpha = c.a * coverage;
      glm::vec4& dst = pixels_[static_cast<size_t>(y) * width_ + x];
      // Source over destination, with both premultiplied. Half-transparent red over opaque blue
      // gives (0.5, 0, 0, 0.5) + (0, 0, 0.5, 0.5) = (0.5, 0, 0.5, 1).
      dst = glm::vec4(c.r * alpha, c.g * alpha, c.b * alpha, alpha) + dst * (1.0f - alpha);
    }
  }
}

void SpritePainter::Paint(const VectorShape& shape) {
  std::vector<Layer> layers;
  Expand(shape, layers);
  // All the outlines go down before the first fill; done layer by layer, the outline of a later
  // part would cover the fill of an earlier one. An outline also fills the area under its shape,
  // so the stroke colour shows through a translucent fill.
  if (shape.stroke > 0.0f) {
    // The outline is the shape grown by the stroke width, painted first.
    for (const Layer& layer : layers) {
      Layer outline = layer;
      const auto inner = layer.distance;
      const float grow = shape.stroke;
      outline.distance = [inner, grow](glm::vec2 p) { return inner(p) - grow; };
      outline.top = outline.bottom = shape.strokeColor;
      // The bounds must grow with the shape, or the outline would be clipped. The gradient's ends
      // can stay as they are, since both colours are now the same.
      outline.low -= glm::vec2(grow);
      outline.high += glm::vec2(grow);
      Fill(outline);
    }
  }
  for (const Layer& layer : layers)
    Fill(layer);
}

// Scales all four channels by the coverage of a rounded box the size of the picture, which is
// right only because the pixels are premultiplied. BoxDistance caps the radius, so 100 on a 64 by
// 64 picture gives a circle. A second call would fade the edge pixels again.
void SpritePainter::RoundCorners(float radius) {
  if (radius <= 0.0f) return;
  // Serves as both the centre and the half size of the box, as the picture starts at (0, 0).
  const glm::vec2 half(static_cast<float>(width_) * 0.5f, static_cast<float>(height_) * 0.5f);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const float d = BoxDistance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f},
                                  half, half, radius);
      pixels_[static_cast<size_t>(y) * width_ + x] *= std::clamp(0.5f - d, 0.0f, 1.0f);
    }
  }
}

// Four bytes per pixel, still premultiplied. Values are clamped before the conversion, as a
// channel above 1 would not fit in a byte, and rounded to the nearest step: 0.5 becomes 128.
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

// Coordinates outside the picture read the nearest edge pixel. Colour is divided by alpha to undo
// the premultiplying, and a fully transparent pixel returns zeros rather than dividing by zero.
Color SpritePainter::At(int x, int y) const {
  const glm::vec4 p = pixels_[static_cast<size_t>(std::clamp(y, 0, height_ - 1)) * width_ +
                              std::clamp(x, 0, width_ - 1)];
  if (p.a <= 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

}  // namespace engine::ui

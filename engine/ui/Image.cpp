/*
 * Turns a sprite, or the atlas's white block when there is none, into geometry for the canvas
 * mesh. Populate picks the path: slicing needs a sprite with a border, a fill becomes a trimmed
 * quad or a radial fan, and the rest, including a sliced image without a border, is one quad. Each
 * path is tinted with DrawColor. Opaque and PlainColor answer from the same fields, so a change to
 * what Populate paints has to be matched there.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>

#include "engine/serial/TypeBuilder.h"
#include "engine/ui/TextureAtlas.h"
#include "engine/ui/UiMesh.h"

namespace engine::ui {

void Image::Describe(TypeBuilder<Image>& type) {
  DescribeGraphic<Image>(type);
  type.Field("sprite", &Image::sprite);
  type.Field("type", &Image::type);
  type.Field("preserveAspect", &Image::preserveAspect);
  type.Field("fillMethod", &Image::fillMethod);
  type.Field("fillReversed", &Image::fillReversed);
  type.Field("fillAmount", &Image::FillAmount, &Image::SetFillAmount);
  type.Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

bool Image::SetFillAmount(float amount) {
  // Clamping compares, and comparisons with NaN are false, so a NaN would pass through it.
  // Refusing it here keeps the old amount.
  if (std::isnan(amount)) return false;
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
  return true;
}

void Image::Populate(UiMesh& mesh, const Rect& box) {
  Sprite* drawn = sprite.Get();
  const Rect uv = drawn != nullptr ? drawn->Uv() : TextureAtlas::Sprites().WhiteUv();
  if (type == ImageType::Sliced && drawn != nullptr && drawn->HasBorder()) {
    PopulateSliced(mesh, box, uv);
    return;
  }
  if (type == ImageType::Filled) {
    PopulateFilled(mesh, box, uv);
    return;
  }
  Rect placed = box;
  // The larger side is cut down and the result centred. A square sprite in a 200 by 100 box has
  // aspect 1 against 2, so the width becomes 100 and x moves by 50. An empty box is left out
  // because the ratio would divide by zero.
  if (preserveAspect && drawn != nullptr && box.width > 0.0f && box.height > 0.0f) {
    const float aspect = drawn->size.x / std::max(1.0f, drawn->size.y);
    if (box.width / box.height > aspect) {
      placed.width = box.height * aspect;
    } else {
      placed.height = box.width / aspect;
    }
    placed.x = box.x + (box.width - placed.width) * 0.5f;
    placed.y = box.y + (box.height - placed.height) * 0.5f;
  }
  mesh.Quad(placed, uv, DrawColor());
}

std::optional<Color> Image::PlainColor() {
  // No sprite is the atlas's white block, tinted.
  if (sprite || type != ImageType::Simple) return std::nullopt;
  return DrawColor();
}

bool Image::Opaque() {
  // A fill leaves part of the box, a kept aspect may too.
  if (type == ImageType::Filled || preserveAspect || DrawColor().a < 1.0f) return false;
  return sprite ? sprite->Opaque() : true;  // no sprite: the white block
}

void Image::PopulateSliced(UiMesh& mesh, const Rect& box, const Rect& uv) {
  // Dereferenced without a check: Populate comes here only when the sprite is set and has a
  // border.
  const Sprite& drawn = *sprite;
  const glm::vec4 border = drawn.border;  // left, bottom, right, top in sprite pixels
  glm::vec4 edge = border * std::max(0.0f, pixelsPerUnitMultiplier);
  // A box smaller than its corners shrinks them rather than folding them over.
  const float shrinkX = edge.x + edge.z > box.width ? box.width / (edge.x + edge.z) : 1.0f;
  // Each axis shrinks by its own factor. Borders of 40 and 40 in a box 40 wide give 0.5, so both
  // become 20 and the middle column is left with no width.
  const float shrinkY = edge.y + edge.w > box.height ? box.height / (edge.y + edge.w) : 1.0f;
  edge.x *= shrinkX, edge.z *= shrinkX, edge.y *= shrinkY, edge.w *= shrinkY;
  const std::array<float, 4> xs = {box.x, box.x + edge.x, box.x + box.width - edge.z,
                                   box.x + box.width};
  const std::array<float, 4> ys = {box.y, box.y + edge.y, box.y + box.height - edge.w,
                                   box.y + box.height};
  // The texture is cut at the unscaled border, so the multiplier and the shrinking change only the
  // corners' size on screen. A border of 10 on a sprite 100 wide cuts at a tenth of the uv width.
  const std::array<float, 4> us = {uv.x, uv.x + uv.width * border.x / drawn.size.x,
                                   uv.x + uv.width * (1.0f - border.z / drawn.size.x),
                                   uv.x + uv.width};
  const std::array<float, 4> vs = {uv.y, uv.y + uv.height * border.y / drawn.size.y,
                                   uv.y + uv.height * (1.0f - border.w / drawn.size.y),
                                   uv.y + uv.height};
  const Color tinted = DrawColor();
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const Rect part{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
      // Borders of zero, or ones that fill the box, leave empty cells in the grid of nine.
      if (part.width <= 0.0f || part.height <= 0.0f) continue;
      mesh.Quad(part, Rect{us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]},
                tinted);
    }
  }
}

void Image::PopulateFilled(UiMesh& mesh, const Rect& box, const Rect& uv) {
  if (fillAmount_ <= 0.0f) return;
  const Color tinted = DrawColor();
  if (fillMethod != FillMethod::Radial360) {
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    Rect part = box, partUv = uv;
    // The pointers select one axis, so the box and its uv are trimmed by the same share and the
    // picture is uncovered rather than squeezed. At 0.25 a box 200 wide draws 50; reversed, its
    // start also moves by 150.
    float* position = axis == 0 ? &part.x : &part.y;
    float* length = axis == 0 ? &part.width : &part.height;
    float* uvPosition = axis == 0 ? &partUv.x : &partUv.y;
    float* uvLength = axis == 0 ? &partUv.width : &partUv.height;
    const float fullLength = *length, fullUv = *uvLength;
    *length = fullLength * fillAmount_;
    *uvLength = fullUv * fillAmount_;
    if (fillReversed) {
      *position += fullLength - *length;
      *uvPosition += fullUv - *uvLength;
    }
    mesh.Quad(part, partUv, tinted);
    return;
  }
  // A fan from the centre through the points of the box's edge the swept angle passes.
  const glm::vec2 center = box.Center();
  const glm::vec2 half = box.Size() * 0.5f;
  // Angles grow counter-clockwise with y up, so -1 runs clockwise from the top, which is a quarter
  // turn.
  const float direction = fillReversed ? 1.0f : -1.0f;
  const float start = std::numbers::pi_v<float> * 0.5f;
  const float sweep = fillAmount_ * 2.0f * std::numbers::pi_v<float>;
  const auto edgePoint = [&](float angle) {
    const glm::vec2 ray(std::cos(angle), std::sin(angle));
    // The distance along the ray to the vertical and to the horizontal sides; the nearer one is
    // where it leaves the box. A ray almost parallel to a pair of sides gets a huge distance, so
    // the other pair decides.
    const float tx = std::abs(ray.x) > 1e-6f ? half.x / std::abs(ray.x) : 1e9f;
    const float ty = std::abs(ray.y) > 1e-6f ? half.y / std::abs(ray.y) : 1e9f;
    return center + ray * std::min(tx, ty);
  };
  // The centre, the start, up to four corners and the end: on the stack, as it runs per frame.
  std::array<glm::vec2, 7> points;
  size_t count = 0;
  points[count++] = center;
  points[count++] = edgePoint(start);
  // Taken from the box's real proportions, as the corners lie on the diagonals only in a square.
  const float cornerAngles[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x),
                                 std::atan2(-half.y, -half.x), std::atan2(-half.y, half.x)};
  std::array<float, 4> passed;
  size_t passedCount = 0;
  for (float corner : cornerAngles) {
    // How far along the sweep this corner comes.
    float along = (corner - start) * direction;
    // Two full turns are added because fmod keeps the sign of its argument. In a square going
    // clockwise, the top-right corner comes at an eighth of a turn, while the top-left starts as
    // minus an eighth and becomes seven eighths.
    along = std::fmod(along + 4.0f * std::numbers::pi_v<float>, 2.0f * std::numbers::pi_v<float>);
    // A corner exactly at the start or the end is left out, as that point is added anyway.
    if (along > 0.0f && along < sweep) passed[passedCount++] = along;
  }
  // The corners are listed counter-clockwise from the top right, not in sweep order, and the fan
  // needs its rim in order. An insertion sort is enough for four.
  for (size_t i = 1; i < passedCount; ++i) {
    for (size_t j = i; j > 0 && passed[j - 1] > passed[j]; --j)
      std::swap(passed[j - 1], passed[j]);
  }
  for (size_t i = 0; i < passedCount; ++i)
    points[count++] = edgePoint(start + direction * passed[i]);
  points[count++] = edgePoint(start + direction * sweep);
  std::array<glm::vec2, 7> uvs;
  for (size_t i = 0; i < count; ++i) {
    // Each point's fraction of the box picks its texture point, so the picture stays still while
    // the sweep grows. The lower bound avoids dividing by an empty box's size.
    const glm::vec2 f = (points[i] - box.Min()) / glm::max(box.Size(), glm::vec2(1e-6f));
    uvs[i] = uv.Min() + f * uv.Size();
  }
  mesh.Fan(std::span(points.data(), count), std::span(uvs.data(), count), tinted);
}

}  // namespace engine::ui

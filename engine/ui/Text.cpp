/*
 * Lays out a string and writes its glyphs as quads into the UI mesh. Populate gets the layout from
 * LayoutIn, which keeps the last one with a key of all it was built from, then converts the
 * outline to screen pixels and emits the shadow quads ahead of the face quads.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/serial/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextureAtlas.h"
#include "engine/ui/UiMesh.h"

namespace engine::ui {
namespace {

// Decides whether the cached layout still fits. A new layout setting has to be added here and in
// Settings(), or changing it would leave the old layout in use.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
  return a.fontSize == b.fontSize && a.alignment == b.alignment && a.wrap == b.wrap &&
         a.lineSpacing == b.lineSpacing && a.autoSize == b.autoSize && a.minSize == b.minSize &&
         a.maxSize == b.maxSize;
}

}  // namespace

void Text::Describe(TypeBuilder<Text>& type) {
  DescribeGraphic<Text>(type);
  type.Field("text", &Text::text);
  type.Field("font", &Text::font);
  type.Field("fontSize", &Text::fontSize);
  type.Field("alignment", &Text::alignment);
  type.Field("wrap", &Text::wrap);
  type.Field("lineSpacing", &Text::lineSpacing);
  type.Field("autoSize", &Text::autoSize);
  type.Field("minSize", &Text::minSize);
  type.Field("maxSize", &Text::maxSize);
  type.Field("outlineWidth", &Text::outlineWidth);
  type.Field("outlineColor", &Text::outlineColor);
  type.Field("shadowOffset", &Text::shadowOffset);
  type.Field("shadowColor", &Text::shadowColor);
}

Font& Text::ResolvedFont() const {
  return font ? *font : Font::Default();
}

TextSettings Text::Settings() const {
  TextSettings settings;
  settings.fontSize = fontSize;
  settings.alignment = alignment;
  settings.wrap = wrap;
  settings.lineSpacing = lineSpacing;
  settings.autoSize = autoSize;
  settings.minSize = minSize;
  settings.maxSize = maxSize;
  return settings;
}

const TextLayout& Text::Layout() {
  const RectTransform* box = rectTransform();
  // Without a RectTransform the text is laid out in an empty box.
  return LayoutIn(box != nullptr ? box->rect() : Rect{});
}

const TextLayout& Text::LayoutIn(const Rect& box) {
  Font& face = ResolvedFont();
  const TextSettings settings = Settings();
  const uint64_t generation = TextureAtlas::Glyphs().Generation();
  if (hasLayout_ && key_.text == text && key_.font == &face && key_.box == box &&
      SameSettings(key_.settings, settings) && key_.atlasGeneration == generation) {
    return layout_;
  }
  layout_ = TextLayout::Build(face, text, box, settings);
  // The atlas generation is read again after the build, so the key holds the one in force for the
  // finished layout even if building changed it.
  key_ = Key{text, &face, box, settings, TextureAtlas::Glyphs().Generation()};
  hasLayout_ = true;
  return layout_;
}

void Text::Populate(UiMesh& mesh, const Rect& box) {
  const TextLayout& layout = LayoutIn(box);
  if (layout.glyphs.empty()) return;
  const float pixelScale = mesh.PixelScale();
  // Screen pixels per unit of the distance field (0..1 across its whole spread both ways).
  const float fieldPixels = layout.fontSize * pixelScale / Font::kFieldSize;
  const float distanceScale =
      255.0f * static_cast<float>(Font::kFieldSpread) / 127.0f * fieldPixels;
  // The rim may not reach the end of the field: past it the field reads as "far outside" and
  // a rim that still covers that distance fills the glyph's whole quad, a box round the text.
  const float fieldEnd = 128.0f / 255.0f * distanceScale;
  // At font size 50 and pixel scale 2, a width of 3 becomes 6 pixels and the limit of 0.11 ems is
  // 11. The outer max keeps the cap from going negative when small text leaves the field under
  // half a pixel.
  const float outline =
      std::min(std::clamp(outlineWidth, 0.0f, kMaxOutline * layout.fontSize) * pixelScale,
               std::max(0.0f, fieldEnd - 0.5f));
  const Color face = DrawColor();
  if (shadowColor.a > 0.0f && shadowOffset != glm::vec2(0.0f)) {
    Color shadow = shadowColor;
    // Shadow and rim both take on the face's alpha, so a fading label fades as a whole.
    shadow.a *= face.a;
    const uint32_t packedShadow = PackColor(shadow);
    for (const PlacedGlyph& glyph : layout.glyphs) {
      Rect moved = glyph.quad;
      moved.x += shadowOffset.x;
      moved.y += shadowOffset.y;
      // Face and rim get the same colour, so the shadow is a plain silhouette that includes the
      // outline.
      mesh.GlyphQuad(moved, glyph.uv, packedShadow, packedShadow, distanceScale, outline);
    }
  }
  Color rim = outlineColor;
  rim.a *= face.a;
  const uint32_t packedFace = PackColor(face);
  const uint32_t packedRim = PackColor(rim);
  for (const PlacedGlyph& glyph : layout.glyphs)
    mesh.GlyphQuad(glyph.quad, glyph.uv, packedFace, packedRim, distanceScale, outline);
}

}  // namespace engine::ui

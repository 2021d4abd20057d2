/*
 * Finds, renders and caches the glyphs of a font. Each query first calls Open, which reads the
 * faces again when the file names have changed; GetGlyph then answers from glyphs_ or has Make
 * render a distance field and pack it into the glyph atlas. All fonts share that atlas, so each
 * one compares its generation and drops its cached glyphs once the atlas has been cleared.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/FontFace.h"
#include "engine/ui/TextureAtlas.h"

namespace engine::ui {
namespace {

std::filesystem::path& Directory() {
  static std::filesystem::path directory = "/usr/share/fonts/truetype";
  return directory;
}

constexpr std::u32string_view kPrinted =
    U" !\"#$%&'()*+,-./"
    U"0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

bool& PrefetchOnOpen() {
  static bool prefetch = false;
  return prefetch;
}

std::string Resolve(const std::string& file) {
  const std::filesystem::path path(file);
  return (path.is_absolute() ? path : Directory() / path).string();
}

// The missing-glyph box as a distance field: a hollow rectangle, computed exactly.
GlyphField BoxField() {
  const int spread = Font::kFieldSpread;
  const float size = Font::kFieldSize;
  GlyphField field;
  // At 56 pixels per em the box is 28 by 39.2 with a wall of 3.36. With 7 pixels of spread on each
  // side the field becomes 42 by 53.
  const float boxWidth = size * 0.5f, boxHeight = size * 0.7f, wall = size * 0.06f;
  field.width = static_cast<int>(boxWidth) + 2 * spread;
  field.height = static_cast<int>(boxHeight) + 2 * spread;
  field.left = size * 0.06f - static_cast<float>(spread);
  field.bottom = -static_cast<float>(spread);
  field.pixels.resize(static_cast<size_t>(field.width) * field.height);
  const float cx = static_cast<float>(field.width) * 0.5f;
  const float cy = static_cast<float>(field.height) * 0.5f;
  for (int y = 0; y < field.height; ++y) {
    for (int x = 0; x < field.width; ++x) {
      const float qx = std::abs(static_cast<float>(x) + 0.5f - cx) - boxWidth * 0.5f;
      const float qy = std::abs(static_cast<float>(y) + 0.5f - cy) - boxHeight * 0.5f;
      const float outside =
          std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f);
      // Turns the solid rectangle into a frame: the result is zero at the outline and again 3.36
      // pixels inside it, and negative between the two.
      const float distance = std::abs(outside + wall * 0.5f) - wall * 0.5f;  // negative inside
      // The same scale as FontFace::Render: 128 on the edge and 127 / 7, about 18, less per pixel
      // outwards, so 7 pixels out gives 1. Boxes and real glyphs can then be drawn alike.
      const float value = 128.0f - distance * 127.0f / static_cast<float>(spread);
      field.pixels[static_cast<size_t>(y) * field.width + x] =
          static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
    }
  }
  return field;
}

// Packs a field into the glyph atlas; false when the atlas is full.
bool Pack(const GlyphField& field, Glyph& glyph) {
  // A blank takes no atlas space and counts as packed; drawn stays false and the quad empty.
  if (field.width == 0) return true;
  const std::optional<Rect> uv =
      TextureAtlas::Glyphs().Add(field.width, field.height, field.pixels.data());
  if (!uv) return false;
  glyph.uv = *uv;
  // Pixels become ems here: the 42 pixel wide box field is 42 / 56 = 0.75 em.
  glyph.quad = Rect{field.left / Font::kFieldSize, field.bottom / Font::kFieldSize,
                    static_cast<float>(field.width) / Font::kFieldSize,
                    static_cast<float>(field.height) / Font::kFieldSize};
  glyph.drawn = true;
  return true;
}

}  // namespace

void Font::Describe(TypeBuilder<Font>& type) {
  type.Field("file", &Font::file);
  type.Field("fallbackFile", &Font::fallbackFile);
}

Font& Font::Default() {
  // Never deleted, so it stays valid for anything that still uses it while the program exits.
  static Font* font = [] {
    auto* made = new Font();
    made->SetName("Default");
    return made;
  }();
  return *font;
}

void Font::SetFontDirectory(std::filesystem::path directory) {
  Directory() = std::move(directory);
}

void Font::SetPrefetchOnOpen(bool prefetch) {
  PrefetchOnOpen() = prefetch;
}

const std::filesystem::path& Font::FontDirectory() {
  return Directory();
}

void Font::Open() {
  const std::string files = file + '\n' + fallbackFile;
  // A failed open counts as opened as well, so its error is logged once and not at every query;
  // changing either name tries again.
  if (opened_ && files == openedFiles_) return;
  opened_ = true;
  openedFiles_ = files;
  // Cached glyphs point at the faces about to be replaced, so they go first.
  glyphs_.clear();
  std::string mainError, fallbackError;
  main_ = FontFace::Open(Resolve(file), mainError);
  fallback_ = fallbackFile.empty() ? nullptr : FontFace::Open(Resolve(fallbackFile), fallbackError);
  if (!main_ && fallback_) {
    Log::Error(mainError + "; using " + fallback_->Path() + " instead", this);
  } else if (main_ && !fallback_ && !fallbackFile.empty()) {
    Log::Error(fallbackError + "; glyphs missing from " + main_->Path() + " show as boxes", this);
  } else if (!main_ && !fallback_) {
    Log::Error(mainError + (fallbackFile.empty() ? "" : " and " + fallbackError) +
                   "; every glyph shows as a box",
               this);
  }
  // The fallback moves up so that the line metrics come from it, and leaves its old place so that
  // Make does not search the same face twice. This follows the messages, which need to know which
  // of the two failed.
  if (!main_) main_ = std::exchange(fallback_, nullptr);
  // Most of any text is printable ASCII: its fields are rendered beside whatever comes next.
  if (main_ && PrefetchOnOpen()) main_->Prefetch(kPrinted, kFieldSize, kFieldSpread);
}

bool Font::HasFace() {
  Open();
  return main_ != nullptr;
}

float Font::Ascent() {
  Open();
  return main_ ? main_->Ascent() : 0.8f;
}
float Font::Descent() {
  Open();
  return main_ ? main_->Descent() : -0.2f;
}
float Font::LineHeight() {
  Open();
  // Descent is negative, so subtracting it adds: the values used without a face, 0.8 and -0.2,
  // likewise make 1.
  return main_ ? main_->Ascent() - main_->Descent() + main_->LineGap() : 1.0f;
}

// The reference lasts only until glyphs_ is next cleared, which another GetGlyph or a change of
// file names can do; copy the glyph to keep it longer.
const Glyph& Font::GetGlyph(char32_t codePoint) {
  Open();
  TextureAtlas& atlas = TextureAtlas::Glyphs();
  if (atlasGeneration_ != atlas.Generation()) {
    glyphs_.clear();
    atlasGeneration_ = atlas.Generation();
  }
  if (auto it = glyphs_.find(codePoint); it != glyphs_.end()) return it->second;
  return Make(codePoint);
}

const Glyph& Font::Make(char32_t codePoint) {
  Glyph glyph;
  for (const FontFace* face : {main_.get(), fallback_.get()}) {
    if (face == nullptr) continue;
    // Index 0 means the face lacks the code point, so the next face is tried.
    if (const int index = face->GlyphIndex(codePoint); index != 0) {
      glyph.face = face;
      glyph.index = index;
      glyph.advance = face->Advance(index);
      break;
    }
  }
  GlyphField field;
  if (glyph.face != nullptr) {
    field = glyph.face->RenderField(glyph.index, kFieldSize, kFieldSpread);
  } else {
    field = BoxField();
    // The box's 0.5 em plus a margin of 0.06 em on either side.
    glyph.advance = 0.62f;
  }
  if (!Pack(field, glyph)) {
    // A full atlas starts again empty; every font drops what it had packed (see GetGlyph).
    Log::Warning("the glyph atlas is full; it starts again", this);
    TextureAtlas::Glyphs().Clear();
    glyphs_.clear();
    // Taken after the clear, so this font keeps what it packs next while the others see a new
    // generation and drop theirs.
    atlasGeneration_ = TextureAtlas::Glyphs().Generation();
    Pack(field, glyph);
  }
  return glyphs_.emplace(codePoint, glyph).first->second;
}

float Font::Kerning(char32_t left, char32_t right) {
  // Copies, because fetching the second glyph may fill the atlas and clear glyphs_, which would
  // leave a reference to the first dangling.
  const Glyph a = GetGlyph(left);
  const Glyph b = GetGlyph(right);
  // Glyph indices mean something only within one face, so a pair split between main and fallback,
  // or with a box in it, has no kerning.
  if (a.face == nullptr || a.face != b.face) return 0.0f;
  return a.face->Kerning(a.index, b.index);
}

}  // namespace engine::ui

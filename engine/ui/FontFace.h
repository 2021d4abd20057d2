#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {

// A glyph's signed-distance picture: rows from the bottom, and where its lower-left corner sits
// relative to the pen, in pixels at the size it was rendered.
struct GlyphField {
  int width = 0;
  int height = 0;
  float left = 0.0f;
  float bottom = 0.0f;
  std::vector<uint8_t> pixels;
};

// One TrueType face read from a file, measured and rendered with stb_truetype. Faces are shared:
// every font naming the same file uses one copy.
class FontFace {
 public:
  // nullptr when the file cannot be read or is not a font; `error` says which.
  static std::shared_ptr<FontFace> Open(const std::string& path, std::string& error);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& Path() const { return path_; }
  // 0 when the face has no glyph for the code point.
  int GlyphIndex(char32_t codePoint) const;
  // Metrics in ems (1 = the font size), y up.
  float Ascent() const { return ascent_; }
  float Descent() const { return descent_; }
  float LineGap() const { return lineGap_; }
  float Advance(int glyph) const;
  float Kerning(int left, int right) const;
  // A distance field of the glyph at `pixelsPerEm`, `spread` pixels each side of the edge; an
  // empty field for a glyph with no outline (a space).
  GlyphField RenderField(int glyph, float pixelsPerEm, int spread) const;

 private:
  FontFace() = default;
  struct Info;

  std::string path_;
  std::vector<unsigned char> data_;
  std::unique_ptr<Info> info_;
  float emScale_ = 1.0f;  // font units to ems
  float ascent_ = 0.8f;
  float descent_ = -0.2f;
  float lineGap_ = 0.0f;
  bool hasKerning_ = false;
};

}  // namespace engine::ui

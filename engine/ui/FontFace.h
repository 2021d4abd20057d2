#pragma once

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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
  // Starts rendering the fields of these code points on worker threads, so that RenderField of
  // one of them at the same size takes the finished field: the first screen of text then does
  // not wait for each glyph in turn. Once per face and size; code points the face lacks are left.
  void Prefetch(std::u32string_view codePoints, float pixelsPerEm, int spread);

 private:
  FontFace() = default;
  struct Info;
  GlyphField Render(int glyph, float pixelsPerEm, int spread) const;

  using Batch = std::shared_future<std::vector<GlyphField>>;
  struct Prefetched {
    Batch batch;
    size_t index;
  };

  std::string path_;
  std::vector<unsigned char> data_;
  std::unique_ptr<Info> info_;
  float emScale_ = 1.0f;  // font units to ems
  float ascent_ = 0.8f;
  float descent_ = -0.2f;
  float lineGap_ = 0.0f;
  bool hasKerning_ = false;
  // Rendered ahead, by glyph, at prefetchSize_ and prefetchSpread_; touched by this thread only,
  // the workers fill their own batches.
  std::map<int, Prefetched> prefetched_;
  std::vector<Batch> batches_;
  float prefetchSize_ = 0.0f;
  int prefetchSpread_ = 0;
};

}  // namespace engine::ui

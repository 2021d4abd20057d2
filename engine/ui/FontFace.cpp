/*
 * Reads TrueType files and renders their glyphs as distance fields, either on demand or ahead of
 * time. Open hands out one shared face per path; Prefetch splits glyphs among worker threads, and
 * RenderField takes a finished field from their batches or calls Render itself. The workers only
 * read the face and fill their own results, so the face must not change once opened, and the
 * destructor waits for them.
 */
#include "engine/ui/FontFace.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
#include <thread>

namespace engine::ui {

struct FontFace::Info {
  stbtt_fontinfo font{};
};

FontFace::~FontFace() {
  // The workers read the face: they finish before it goes.
  for (const Batch& batch : batches_)
    batch.wait();
}

std::shared_ptr<FontFace> FontFace::Open(const std::string& path, std::string& error) {
  // Weak pointers, so a face is freed with its last user and read again if it is wanted later. The
  // key is the path as written: two spellings of one file give two faces.
  static std::map<std::string, std::weak_ptr<FontFace>> open;
  if (auto shared = open[path].lock()) return shared;

  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open the font file " + path;
    return nullptr;
  }
  std::shared_ptr<FontFace> face(new FontFace());
  face->path_ = path;
  // stb_truetype keeps a pointer into these bytes instead of copying them, so data_ must stay
  // unchanged for as long as info_ is used.
  face->data_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  face->info_ = std::make_unique<Info>();
  const int offset = stbtt_GetFontOffsetForIndex(face->data_.data(), 0);
  if (face->data_.size() < 12 || offset < 0 ||
      !stbtt_InitFont(&face->info_->font, face->data_.data(), offset)) {
    error = path + " is not a TrueType font";
    return nullptr;
  }
  // Maps one em to 1, so multiplying by it turns font units into ems: in a face with 1000 units
  // per em, an advance of 600 becomes 0.6.
  face->emScale_ = stbtt_ScaleForMappingEmToPixels(&face->info_->font, 1.0f);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face->info_->font, &ascent, &descent, &gap);
  face->ascent_ = static_cast<float>(ascent) * face->emScale_;
  face->descent_ = static_cast<float>(descent) * face->emScale_;
  face->lineGap_ = static_cast<float>(gap) * face->emScale_;
  face->hasKerning_ = face->info_->font.kern != 0 || face->info_->font.gpos != 0;
  // Only a face that opened fully is shared; after a failure the next call reads the file again.
  open[path] = face;
  return face;
}

int FontFace::GlyphIndex(char32_t codePoint) const {
  return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codePoint));
}

float FontFace::Advance(int glyph) const {
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&info_->font, glyph, &advance, &bearing);
  return static_cast<float>(advance) * emScale_;
}

float FontFace::Kerning(int left, int right) const {
  if (!hasKerning_) return 0.0f;
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&info_->font, left, right)) * emScale_;
}

void FontFace::Prefetch(std::u32string_view codePoints, float pixelsPerEm, int spread) {
  // Once a batch has been started, later calls do nothing, even for another size or other code
  // points.
  if (!batches_.empty()) return;
  std::vector<int> glyphs;
  for (const char32_t codePoint : codePoints) {
    const int glyph = GlyphIndex(codePoint);
    // Leaves out code points the face lacks and keeps one entry for those that share a glyph, so
    // nothing is rendered twice.
    if (glyph != 0 && std::find(glyphs.begin(), glyphs.end(), glyph) == glyphs.end())
      glyphs.push_back(glyph);
  }
  if (glyphs.empty()) return;
  prefetchSize_ = pixelsPerEm;
  prefetchSpread_ = spread;
#ifdef __EMSCRIPTEN__
  // A page has no threads to spare: each glyph is rendered when it is first asked for, the same
  // field a worker would have made.
  return;
#endif
  // Leaves a core to the thread that asked; one worker at least.
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  // With 8 cores and many glyphs this gives 4 workers, with 2 cores one. hardware_concurrency may
  // return 0, which the line above raises to 2.
  const size_t workers = std::min<size_t>({cores - 1, 4, glyphs.size()});
  for (size_t w = 0; w < workers; ++w) {
    // Interleaved, so that each batch holds letters of every kind and they finish together.
    std::vector<int> mine;
    // With 4 workers the first takes glyphs 0, 4, 8 and so on, the second 1, 5, 9.
    for (size_t i = w; i < glyphs.size(); i += workers)
      mine.push_back(glyphs[i]);
    Batch batch;
    try {
      // The list is copied into the task because the loop below still needs it here. The future is
      // shared since every glyph of the batch keeps a copy of it.
      batch = std::async(std::launch::async, [this, mine, pixelsPerEm, spread] {
                std::vector<GlyphField> fields;
                fields.reserve(mine.size());
                for (const int glyph : mine)
                  fields.push_back(Render(glyph, pixelsPerEm, spread));
                return fields;
              }).share();
    } catch (const std::system_error&) {
      return;  // no thread to spare: the rest is rendered when it is asked for
    }
    // The worker fills its fields in the order of mine, so the position in mine is also the
    // position in the result. The batch is moved away only after these copies are made.
    for (size_t i = 0; i < mine.size(); ++i)
      prefetched_[mine[i]] = Prefetched{batch, i};
    batches_.push_back(std::move(batch));
  }
}

GlyphField FontFace::RenderField(int glyph, float pixelsPerEm, int spread) const {
  // The sizes are compared exactly: a prefetched field serves only the very size and spread it was
  // made for, and any other request is rendered afresh.
  if (pixelsPerEm == prefetchSize_ && spread == prefetchSpread_) {
    if (const auto it = prefetched_.find(glyph); it != prefetched_.end())
      return it->second.batch.get()[it->second.index];
  }
  return Render(glyph, pixelsPerEm, spread);
}

// Runs on the workers and on the calling thread alike, which works because it writes nothing but
// its own locals.
GlyphField FontFace::Render(int glyph, float pixelsPerEm, int spread) const {
  GlyphField field;
  int width = 0, height = 0, x = 0, y = 0;
  const float scale = pixelsPerEm * emScale_;
  const unsigned char onEdge = 128;
  // Spreads the values below the edge over the whole spread: with 7 pixels it is about 18 per
  // pixel, so 128 on the edge falls to about 1 at the border.
  const float perPixel = 127.0f / static_cast<float>(spread);
  unsigned char* pixels = stbtt_GetGlyphSDF(&info_->font, scale, glyph, spread, onEdge, perPixel,
                                            &width, &height, &x, &y);
  // A glyph without an outline, such as a space, leaves the field at width 0, which Font's Pack
  // takes as a blank.
  if (pixels == nullptr) return field;
  field.width = width;
  field.height = height;
  field.left = static_cast<float>(x);
  // stb gives the top edge, y down.
  field.bottom = -static_cast<float>(y + height);
  field.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  // stb's rows run from the top and GlyphField's from the bottom, so row 0 is copied from row
  // height - 1.
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      field.pixels[static_cast<size_t>(row) * width + column] =
          pixels[static_cast<size_t>(height - 1 - row) * width + column];
    }
  }
  stbtt_FreeSDF(pixels, nullptr);
  return field;
}

}  // namespace engine::ui

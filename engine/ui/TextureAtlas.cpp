/*
 * Packs images into one shared pixel buffer and records what changed, so a copy of it can be
 * brought up to date by rows. Add asks Place for a cell on a shelf, copies the image and its
 * gutter there, then stores the rectangle next to the version it raised. RowsChangedSince reads
 * those records from the newest back. Space is not given back image by image: Clear drops
 * everything at once, and texture coordinates handed out earlier go stale.
 */
#include "engine/ui/TextureAtlas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace engine::ui {

TextureAtlas& TextureAtlas::Sprites() {
  static TextureAtlas atlas(2048, 2048, 4, 2);
  return atlas;
}

TextureAtlas& TextureAtlas::Glyphs() {
  // Room for some 300 glyphs; twelve levels with their home and end screens use about 60.
  static TextureAtlas atlas(2048, 512, 1, 1);
  return atlas;
}

TextureAtlas::TextureAtlas(int width, int height, int channels, int gutter)
    : width_(width), height_(height), channels_(channels), gutter_(gutter) {
  Clear();
}

// The buffer comes from calloc, so it has to go back through free, not the delete of a default
// deleter.
void TextureAtlas::Free::operator()(uint8_t* pixels) const {
  std::free(pixels);
}

void TextureAtlas::Clear() {
  const size_t bytes =
      static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(channels_);
  // Releases the old buffer before asking for the new one, so the two are not held together.
  pixels_.reset();
  pixels_.reset(static_cast<uint8_t*>(std::calloc(bytes, 1)));
  if (!pixels_) throw std::bad_alloc();
  shelves_.clear();
  placed_.clear();
  placedAt_.clear();
  ++version_;
  ++generation_;
  if (channels_ == 4) {
    const std::vector<uint8_t> white(8 * 8 * 4, 255);
    const std::optional<Rect> uv = Add(8, 8, white.data());
    // Sampled in its middle only, far from any edge, so filtering sees white alone.
    if (uv) {
      // With a gutter of 2 the block starts at pixel 2 of its row, and this keeps pixels 4 to 8.
      white_ = Rect{uv->x + uv->width * 0.25f, uv->y + uv->height * 0.25f, uv->width * 0.5f,
                    uv->height * 0.5f};
    }
    // The block keeps its place on the shelf but does not count as an image.
    placed_.clear();
    placedAt_.clear();
  }
}

int TextureAtlas::RowsInUse() const {
  return shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
}

std::pair<int, int> TextureAtlas::RowsChangedSince(uint64_t version) const {
  int first = height_;
  int last = 0;
  // Versions only rise, so placedAt_ is sorted and the walk can stop at the first image that is
  // not newer.
  for (size_t i = placed_.size(); i-- > 0 && placedAt_[i] > version;) {
    first = std::min(first, static_cast<int>(placed_[i].y) - gutter_);
    last = std::max(last, static_cast<int>(placed_[i].y + placed_[i].height) + gutter_);
  }
  return first < last ? std::pair{first, last} : std::pair{0, 0};
}

std::optional<glm::ivec2> TextureAtlas::Place(int width, int height) {
  const int w = width + 2 * gutter_;
  const int h = height + 2 * gutter_;
  // The lowest shelf that is tall enough without wasting more than half of it.
  for (Shelf& shelf : shelves_) {
    // A shelf 40 rows high takes cells of 20 to 40 rows, gutters included.
    if (h <= shelf.height && h * 2 >= shelf.height && shelf.used + w <= width_) {
      const glm::ivec2 at(shelf.used, shelf.y);
      shelf.used += w;
      return at;
    }
  }
  const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
  if (top + h > height_ || w > width_) return std::nullopt;
  shelves_.push_back({top, h, w});
  return glm::ivec2(0, top);
}

std::optional<Rect> TextureAtlas::Add(int width, int height, const uint8_t* pixels) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const std::optional<glm::ivec2> at = Place(width, height);
  if (!at) return std::nullopt;
  const int originX = at->x + gutter_;
  const int originY = at->y + gutter_;
  const size_t stride = static_cast<size_t>(channels_);
  // Every pixel of the cell, the gutter repeating the nearest edge pixel of the image.
  for (int y = -gutter_; y < height + gutter_; ++y) {
    // With a gutter of 2, rows -2 and -1 read row 0, and the two rows past the top read the last
    // one.
    const int sourceY = std::clamp(y, 0, height - 1);
    for (int x = -gutter_; x < width + gutter_; ++x) {
      const int sourceX = std::clamp(x, 0, width - 1);
      const uint8_t* from = pixels + (static_cast<size_t>(sourceY) * width + sourceX) * stride;
      uint8_t* to =
          pixels_.get() + (static_cast<size_t>(originY + y) * width_ + (originX + x)) * stride;
      std::memcpy(to, from, stride);
    }
  }
  // Raised before it is recorded, so a copy made at the previous version finds this image newer
  // than itself.
  ++version_;
  const Rect placed{static_cast<float>(originX), static_cast<float>(originY),
                    static_cast<float>(width), static_cast<float>(height)};
  placed_.push_back(placed);
  placedAt_.push_back(version_);
  return Rect{placed.x / width_, placed.y / height_, placed.width / width_,
              placed.height / height_};
}

}  // namespace engine::ui

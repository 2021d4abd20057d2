#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/ui/Rect.h"

namespace engine::ui {

// One texture many small images share, so that a screen of sprites and text binds it once and
// draws in one call. Images are packed on shelves (rows of images of similar height), each with
// a gutter of repeated edge pixels so that filtering never bleeds a neighbour in. Pixels are
// rows from the bottom, like texture coordinates.
class TextureAtlas {
 public:
  // The sprite atlas: premultiplied RGBA, with a white block for plain rectangles.
  static TextureAtlas& Sprites();
  // The glyph atlas: one channel of signed distance.
  static TextureAtlas& Glyphs();

  TextureAtlas(int width, int height, int channels, int gutter);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Channels() const { return channels_; }
  // Width x height x channels bytes, rows from the bottom; zero where nothing was added.
  const uint8_t* Pixels() const { return pixels_.get(); }
  // Bumped on every change, so the GPU copy knows when to reload.
  uint64_t Version() const { return version_; }
  // Bumped when the atlas is emptied: what was added before is gone.
  uint64_t Generation() const { return generation_; }

  // Packs an image of width x height pixels (channels each, rows from the bottom) and returns
  // its texture coordinates; nothing when the atlas is full.
  std::optional<Rect> Add(int width, int height, const uint8_t* pixels);
  // Texture coordinates inside the white block (sprite atlas only).
  Rect WhiteUv() const { return white_; }
  size_t ImageCount() const { return placed_.size(); }
  // Where each image went, in pixels, for checks.
  const std::vector<Rect>& Placed() const { return placed_; }

  // Empties the atlas; what it held must be added again.
  void Clear();

  // The rows [first, last) that hold anything, so a copy need not carry the empty rest; and the
  // rows that images added after `version` went to (empty when none), so a copy made at that
  // version is brought up to date by those rows alone.
  int RowsInUse() const;
  std::pair<int, int> RowsChangedSince(uint64_t version) const;

 private:
  struct Shelf {
    int y;
    int height;
    int used;
  };
  std::optional<glm::ivec2> Place(int width, int height);

  int width_;
  int height_;
  int channels_;
  int gutter_;
  struct Free {
    void operator()(uint8_t* pixels) const;
  };
  // Zeroed by the system page by page as it is first touched: an atlas of 16 MB costs what
  // its images fill, not a 16 MB clear at start-up.
  std::unique_ptr<uint8_t, Free> pixels_;
  std::vector<Shelf> shelves_;
  std::vector<Rect> placed_;
  std::vector<uint64_t> placedAt_;  // the version each image came in with
  Rect white_;
  uint64_t version_ = 1;
  uint64_t generation_ = 0;
};

}  // namespace engine::ui

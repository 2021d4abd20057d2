#pragma once

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "engine/ui/Rect.h"

namespace engine::ui {

class Font;

struct TextSettings {
  float fontSize = 48.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1.0f;
  // Shrinks (or grows) the size, between these, to the largest that fits the box.
  bool autoSize = false;
  float minSize = 10.0f;
  float maxSize = 120.0f;
};

struct PlacedGlyph {
  char32_t codePoint = 0;
  Rect quad;  // in the box's space
  Rect uv;
};

struct TextLine {
  float width = 0.0f;
  float baseline = 0.0f;  // y of the pen, in the box's space
  float left = 0.0f;      // x where the line starts
  size_t firstGlyph = 0;
  size_t glyphCount = 0;
};

// Where every glyph of a text goes inside a box: UTF-8 decoded, split at "\n", wrapped at spaces
// (a word wider than the box breaks between letters), aligned per line and as a block.
struct TextLayout {
  // Auto-size halves the range of sizes at most this many times after trying the largest.
  static constexpr int kAutoSizeSteps = 10;

  float fontSize = 0.0f;
  std::vector<PlacedGlyph> glyphs;  // drawn ones only: blanks take space and no quad
  std::vector<TextLine> lines;
  glm::vec2 size{0.0f};  // the widest line by the lines' height
  glm::vec2 end{0.0f};   // the pen after the last code point, on its baseline (for a caret)

  static TextLayout Build(Font& font, std::string_view text, const Rect& box,
                          const TextSettings& settings);
  // Whether the text fits the box at this size (no overflow either way).
  static bool Fits(Font& font, std::string_view text, const Rect& box, const TextSettings& settings,
                   float size);
};

}  // namespace engine::ui

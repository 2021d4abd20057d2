#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {
namespace {

struct RawLine {
  std::u32string text;
  float width = 0.0f;
};

float Advance(Font& font, const std::u32string& text, size_t i, float size) {
  float advance = font.GetGlyph(text[i]).advance;
  if (i + 1 < text.size()) advance += font.Kerning(text[i], text[i + 1]);
  return advance * size;
}

float Measure(Font& font, const std::u32string& text, float size) {
  float width = 0.0f;
  for (size_t i = 0; i < text.size(); ++i)
    width += Advance(font, text, i, size);
  return width;
}

std::u32string TrimEnd(std::u32string text) {
  while (!text.empty() && text.back() == U' ')
    text.pop_back();
  return text;
}

// Greedy wrapping: as many words as fit, a word too wide on its own broken where it overflows.
std::vector<RawLine> BreakLines(Font& font, const std::u32string& text, float maxWidth, bool wrap,
                                float size, bool& brokeWord) {
  std::vector<RawLine> lines;
  std::u32string paragraph;
  const auto flushParagraph = [&] {
    if (!wrap) {
      lines.push_back({paragraph, Measure(font, paragraph, size)});
      paragraph.clear();
      return;
    }
    std::u32string line;
    size_t i = 0;
    while (i <= paragraph.size()) {
      // The next word with the spaces before it.
      size_t wordEnd = i;
      while (wordEnd < paragraph.size() && paragraph[wordEnd] == U' ')
        ++wordEnd;
      while (wordEnd < paragraph.size() && paragraph[wordEnd] != U' ')
        ++wordEnd;
      const std::u32string word = paragraph.substr(i, wordEnd - i);
      const std::u32string candidate = line + word;
      if (Measure(font, TrimEnd(candidate), size) <= maxWidth + 0.01f || line.empty()) {
        line = candidate;
      } else {
        lines.push_back({TrimEnd(line), 0.0f});
        size_t start = 0;
        while (start < word.size() && word[start] == U' ')
          ++start;
        line = word.substr(start);
      }
      // A single word wider than the box is cut where it overflows.
      while (Measure(font, TrimEnd(line), size) > maxWidth + 0.01f && line.size() > 1) {
        size_t keep = line.size() - 1;
        while (keep > 1 && Measure(font, line.substr(0, keep), size) > maxWidth + 0.01f)
          --keep;
        lines.push_back({line.substr(0, keep), 0.0f});
        line = line.substr(keep);
        brokeWord = true;
      }
      if (wordEnd >= paragraph.size()) break;
      i = wordEnd;
    }
    lines.push_back({TrimEnd(line), 0.0f});
    paragraph.clear();
  };
  for (char32_t c : text) {
    if (c == U'\r') continue;
    if (c == U'\n') {
      flushParagraph();
      continue;
    }
    paragraph.push_back(c == U'\t' ? U' ' : c);
  }
  flushParagraph();
  for (RawLine& line : lines)
    line.width = Measure(font, line.text, size);
  return lines;
}

}  // namespace

bool TextLayout::Fits(Font& font, std::string_view text, const Rect& box,
                      const TextSettings& settings, float size) {
  bool brokeWord = false;
  const std::vector<RawLine> lines =
      BreakLines(font, Utf8::Decode(text), box.width, settings.wrap, size, brokeWord);
  if (brokeWord) return false;
  float widest = 0.0f;
  for (const RawLine& line : lines)
    widest = std::max(widest, line.width);
  const float height =
      static_cast<float>(lines.size()) * font.LineHeight() * size * settings.lineSpacing;
  return widest <= box.width + 0.01f && height <= box.height + 0.01f;
}

TextLayout TextLayout::Build(Font& font, std::string_view text, const Rect& box,
                             const TextSettings& settings) {
  TextLayout layout;
  float size = std::max(0.0f, settings.fontSize);
  if (settings.autoSize) {
    float low = std::max(1.0f, std::min(settings.minSize, settings.maxSize));
    float high = std::max(low, settings.maxSize);
    if (Fits(font, text, box, settings, high)) {
      low = high;
    } else {
      for (int step = 0; step < 10 && high - low > 0.25f; ++step) {
        const float middle = (low + high) * 0.5f;
        (Fits(font, text, box, settings, middle) ? low : high) = middle;
      }
    }
    size = std::floor(low * 4.0f) / 4.0f;
  }
  layout.fontSize = size;

  const std::u32string codePoints = Utf8::Decode(text);
  bool brokeWord = false;
  const std::vector<RawLine> raw =
      BreakLines(font, codePoints, box.width, settings.wrap, size, brokeWord);
  const float lineHeight = font.LineHeight() * size * settings.lineSpacing;
  const float blockHeight = static_cast<float>(raw.size()) * lineHeight;
  const glm::vec2 anchor = AnchorFraction(settings.alignment);
  // The block's top edge: the box's top, its middle raised by half the block, or the bottom
  // raised by all of it.
  const float top = box.y + (box.height - blockHeight) * anchor.y + blockHeight;
  const float ascent = font.Ascent() * size;
  // Ascent and descent split the line's extra spacing evenly.
  const float lead = (lineHeight - (font.Ascent() - font.Descent()) * size) * 0.5f;

  for (size_t lineIndex = 0; lineIndex < raw.size(); ++lineIndex) {
    const RawLine& source = raw[lineIndex];
    TextLine line;
    line.width = source.width;
    line.baseline = top - lead - ascent - static_cast<float>(lineIndex) * lineHeight;
    line.left = box.x + (box.width - source.width) * anchor.x;
    line.firstGlyph = layout.glyphs.size();
    float pen = line.left;
    for (size_t i = 0; i < source.text.size(); ++i) {
      const Glyph& glyph = font.GetGlyph(source.text[i]);
      if (glyph.drawn) {
        PlacedGlyph placed;
        placed.codePoint = source.text[i];
        placed.quad = Rect{pen + glyph.quad.x * size, line.baseline + glyph.quad.y * size,
                           glyph.quad.width * size, glyph.quad.height * size};
        placed.uv = glyph.uv;
        layout.glyphs.push_back(placed);
      }
      pen += Advance(font, source.text, i, size);
    }
    line.glyphCount = layout.glyphs.size() - line.firstGlyph;
    layout.lines.push_back(line);
    layout.size.x = std::max(layout.size.x, source.width);
    layout.end = {pen, line.baseline};
  }
  layout.size.y = blockHeight;
  return layout;
}

}  // namespace engine::ui

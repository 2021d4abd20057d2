#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {
namespace {

// A line as a stretch [from, to) of the measured text.
struct RawLine {
  size_t from = 0;
  size_t to = 0;
  float width = 0.0f;
};

// A text as the line breaker reads it: the code points with tabs made spaces and carriage
// returns dropped, and running sums of the advances and of the kerning at size 1, so the width
// of any stretch is two subtractions. Built once per layout, whatever the number of sizes
// auto-size tries.
struct Measured {
  std::u32string text;
  std::vector<double> advances;  // advances[k]: the advances of text[0, k)
  std::vector<double> kerning;   // kerning[k]: the kerning of the pairs (i, i + 1), i < k

  Measured(Font& font, const std::u32string& source) {
    text.reserve(source.size());
    for (char32_t c : source) {
      if (c != U'\r') text.push_back(c == U'\t' ? U' ' : c);
    }
    advances.assign(text.size() + 1, 0.0);
    kerning.assign(text.size() + 1, 0.0);
    for (size_t i = 0; i < text.size(); ++i) {
      advances[i + 1] = advances[i] + font.GetGlyph(text[i]).advance;
      const bool pair = i + 1 < text.size() && text[i] != U'\n' && text[i + 1] != U'\n';
      kerning[i + 1] = kerning[i] + (pair ? font.Kerning(text[i], text[i + 1]) : 0.0f);
    }
  }
  // The width of text[from, to) at size 1, kerned within the stretch only.
  double Width(size_t from, size_t to) const {
    if (to <= from) return 0.0;
    return advances[to] - advances[from] + kerning[to - 1] - kerning[from];
  }
  // Where the pen stands before text[i] on a line that starts at `from` (i below its end).
  double Pen(size_t from, size_t i) const {
    return advances[i] - advances[from] + kerning[i] - kerning[from];
  }
  // `to` moved back over trailing spaces, not before `from`.
  size_t TrimEnd(size_t from, size_t to) const {
    while (to > from && text[to - 1] == U' ')
      --to;
    return to;
  }
};

// Greedy wrapping: as many words as fit, a word too wide on its own broken where it overflows.
// Every step moves forward through the text and measures a stretch in constant time, so the
// whole is linear in the text's length, a single long word included.
std::vector<RawLine> BreakLines(const Measured& measured, float maxWidth, bool wrap, float size,
                                bool& brokeWord) {
  std::vector<RawLine> spans;
  const std::u32string& text = measured.text;
  // Widths compared at size 1; the tolerance scales with them.
  const double limit = size > 0.0f ? (static_cast<double>(maxWidth) + 0.01) / size : 1e300;
  const auto fits = [&](size_t from, size_t to) { return measured.Width(from, to) <= limit; };
  size_t paragraph = 0;
  while (paragraph <= text.size()) {
    size_t paragraphEnd = text.find(U'\n', paragraph);
    if (paragraphEnd == std::u32string::npos) paragraphEnd = text.size();
    if (!wrap) {
      spans.push_back({paragraph, paragraphEnd});
    } else {
      size_t lineStart = paragraph, lineEnd = paragraph;  // the line so far, spaces and all
      size_t i = paragraph;
      while (true) {
        // The next word with the spaces before it.
        size_t wordEnd = i;
        while (wordEnd < paragraphEnd && text[wordEnd] == U' ')
          ++wordEnd;
        while (wordEnd < paragraphEnd && text[wordEnd] != U' ')
          ++wordEnd;
        if (lineEnd == lineStart || fits(lineStart, measured.TrimEnd(lineStart, wordEnd))) {
          lineEnd = wordEnd;
        } else {
          spans.push_back({lineStart, measured.TrimEnd(lineStart, lineEnd)});
          lineStart = i;
          while (lineStart < wordEnd && text[lineStart] == U' ')
            ++lineStart;
          lineEnd = wordEnd;
        }
        // A single word wider than the box is cut where it overflows: the longest start of it
        // that fits (at least one letter), found by walking forward once.
        while (lineEnd - lineStart > 1 && !fits(lineStart, measured.TrimEnd(lineStart, lineEnd))) {
          size_t keep = 1;
          while (keep + 1 < lineEnd - lineStart && fits(lineStart, lineStart + keep + 1))
            ++keep;
          spans.push_back({lineStart, lineStart + keep});
          lineStart += keep;
          brokeWord = true;
        }
        if (wordEnd >= paragraphEnd) break;
        i = wordEnd;
      }
      spans.push_back({lineStart, measured.TrimEnd(lineStart, lineEnd)});
    }
    paragraph = paragraphEnd + 1;
  }
  for (RawLine& line : spans)
    line.width = static_cast<float>(measured.Width(line.from, line.to) * size);
  return spans;
}

bool FitsAt(Font& font, const Measured& measured, const Rect& box, const TextSettings& settings,
            float size) {
  bool brokeWord = false;
  const std::vector<RawLine> lines =
      BreakLines(measured, box.width, settings.wrap, size, brokeWord);
  if (brokeWord) return false;
  float widest = 0.0f;
  for (const RawLine& line : lines)
    widest = std::max(widest, line.width);
  const float height =
      static_cast<float>(lines.size()) * font.LineHeight() * size * settings.lineSpacing;
  return widest <= box.width + 0.01f && height <= box.height + 0.01f;
}

}  // namespace

bool TextLayout::Fits(Font& font, std::string_view text, const Rect& box,
                      const TextSettings& settings, float size) {
  return FitsAt(font, Measured(font, Utf8::Decode(text)), box, settings, size);
}

TextLayout TextLayout::Build(Font& font, std::string_view text, const Rect& box,
                             const TextSettings& settings) {
  TextLayout layout;
  const Measured measured(font, Utf8::Decode(text));
  float size = std::max(0.0f, settings.fontSize);
  // Auto-size tries at most kAutoSizeSteps + 1 sizes, each one linear pass over the text.
  if (settings.autoSize) {
    float low = std::max(1.0f, std::min(settings.minSize, settings.maxSize));
    float high = std::max(low, settings.maxSize);
    if (FitsAt(font, measured, box, settings, high)) {
      low = high;
    } else {
      for (int step = 0; step < kAutoSizeSteps && high - low > 0.25f; ++step) {
        const float middle = (low + high) * 0.5f;
        (FitsAt(font, measured, box, settings, middle) ? low : high) = middle;
      }
    }
    size = std::floor(low * 4.0f) / 4.0f;
  }
  layout.fontSize = size;

  bool brokeWord = false;
  const std::vector<RawLine> raw = BreakLines(measured, box.width, settings.wrap, size, brokeWord);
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
    for (size_t i = source.from; i < source.to; ++i) {
      const char32_t codePoint = measured.text[i];
      const Glyph& glyph = font.GetGlyph(codePoint);
      if (glyph.drawn) {
        const float pen = line.left + static_cast<float>(measured.Pen(source.from, i) * size);
        PlacedGlyph placed;
        placed.codePoint = codePoint;
        placed.quad = Rect{pen + glyph.quad.x * size, line.baseline + glyph.quad.y * size,
                           glyph.quad.width * size, glyph.quad.height * size};
        placed.uv = glyph.uv;
        layout.glyphs.push_back(placed);
      }
    }
    const float pen = line.left + source.width;
    line.glyphCount = layout.glyphs.size() - line.firstGlyph;
    layout.lines.push_back(line);
    layout.size.x = std::max(layout.size.x, source.width);
    layout.end = {pen, line.baseline};
  }
  layout.size.y = blockHeight;
  return layout;
}

}  // namespace engine::ui

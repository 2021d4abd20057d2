/*
 * Checks the path from raw bytes to placed glyphs: UTF-8 decoding, line breaking and alignment
 * inside a box, automatic sizing, and where a glyph comes from when a face lacks it. The layout
 * tests share one default font and a 600 by 400 box, and build a fresh layout for each set of
 * settings. Font metrics and advances are per unit of font size, so expected distances multiply
 * them by the size in use. The font file tests open their own font or face, which leaves the
 * shared one untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontFace.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {
namespace {

TEST(Utf8Test, DecodesValidTextAndReplacesWhatIsBroken) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string decoded;
  };
  // The number of replacements depends on the kind of damage. A sequence cut short gives one
  // U+FFFD per leftover byte, so E2 82 gives two. A complete but forbidden sequence gives one for
  // the whole, so the three surrogate bytes ED A0 80 give one.
  const Case cases[] = {
      {"ascii", "Axel", U"Axel"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8F\x85",
       U"\u00E9\u20AC\U0001F3C5"},
      {"a lone continuation byte",
       "a\x80"
       "b",
       U"a\uFFFDb"},
      {"a sequence cut short at the end", "a\xE2\x82", U"a\uFFFD\uFFFD"},
      {"an over-long slash", "\xC0\xAF", U"\uFFFD"},
      {"a surrogate", "\xED\xA0\x80", U"\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8::Decode(c.bytes), c.decoded);
  }
  std::string name = "Zo\xC3\xAB";
  // Removes a whole code point: both bytes of the last letter go, since dropping only AB would
  // leave a broken C3 behind.
  Utf8::PopBack(name);
  EXPECT_EQ(name, "Zo");
  // The limit counts code points, not bytes: 2 keeps three of the five bytes here.
  EXPECT_EQ(Utf8::Truncate("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
  EXPECT_EQ(Utf8::Length("\xC3\xA9t\xC3\xA9"), 3u);
}

class TextLayoutTest : public ::testing::Test {
 protected:
  Font& font = Font::Default();
  const Rect box{0, 0, 600, 400};
  TextLayout Lay(const std::string& text, TextSettings settings) {
    return TextLayout::Build(font, text, box, settings);
  }
};

TEST_F(TextLayoutTest, TheGameFontsAreInstalled) {
  LogCapture log;
  EXPECT_TRUE(font.HasFace());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "fonts-comfortaa and fonts-dejavu-core";
}

TEST_F(TextLayoutTest, LineBreaksAndWrappingMakeLines) {
  TextSettings settings;
  settings.fontSize = 50;
  const TextLayout two = Lay("Best\nscore", settings);
  ASSERT_EQ(two.lines.size(), 2u);
  // Y grows upwards, so the first line has the larger baseline and the difference is positive.
  EXPECT_NEAR(two.lines[0].baseline - two.lines[1].baseline, font.LineHeight() * 50, 0.01f);

  const TextLayout wrapped = Lay("a long line of words that cannot fit in one row", settings);
  EXPECT_GT(wrapped.lines.size(), 1u);
  for (const TextLine& line : wrapped.lines)
    EXPECT_LE(line.width, box.width + 0.01f);

  // Without wrapping only a line break starts a new line, even if the row runs past the box.
  settings.wrap = false;
  EXPECT_EQ(Lay("a long line of words that cannot fit in one row", settings).lines.size(), 1u);
}

TEST_F(TextLayoutTest, AWordWiderThanTheBoxBreaksWhereItOverflows) {
  TextSettings settings;
  settings.fontSize = 50;
  // After a short word, and long enough to take several lines of its own.
  const std::string word(200, 'W');
  const TextLayout layout = Lay("Go " + word + " on", settings);
  // At least four lines are needed for the loop to see two middle ones, the first of which also
  // gets the overflow check below.
  ASSERT_GT(layout.lines.size(), 3u);
  size_t letters = 0;
  // Skips the first line, "Go", and the last, which ends in "on". The line before the last may
  // hold just the remainder of the long word, so it is exempt from the overflow check.
  for (size_t i = 1; i + 1 < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    EXPECT_LE(line.width, box.width + 0.01f);
    // Cut where it overflows: one more letter would not have fitted.
    if (i + 2 < layout.lines.size()) {
      EXPECT_GT(line.width + font.GetGlyph(U'W').advance * 50, box.width);
    }
    letters += line.glyphCount;
  }
  EXPECT_EQ(layout.lines.front().glyphCount, 2u);  // "Go" stays apart from the long word
  // Every letter is placed once, and "on" last.
  EXPECT_EQ(letters + layout.lines.back().glyphCount, word.size() + 2);
}

TEST_F(TextLayoutTest, AlignmentPlacesEachLineAndTheBlock) {
  struct Case {
    TextAnchor anchor;
    float left;       // of the line, as a fraction of the free width
    float verticalX;  // where the block sits: 1 top, 0.5 middle, 0 bottom
  };
  const Case cases[] = {{TextAnchor::UpperLeft, 0.0f, 1.0f},
                        {TextAnchor::MiddleCenter, 0.5f, 0.5f},
                        {TextAnchor::LowerRight, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    TextSettings settings;
    settings.fontSize = 40;
    settings.alignment = c.anchor;
    const TextLayout layout = Lay("Go", settings);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_NEAR(layout.lines[0].left, (box.width - layout.lines[0].width) * c.left, 0.01f);
    const float lineHeight = font.LineHeight() * 40;
    // The block is one line high, so its top runs from the box's top at 400 (fraction 1) to one
    // line height above the bottom (fraction 0); the middle gives 200 plus half a line.
    const float top = box.height * c.verticalX + lineHeight * (1.0f - c.verticalX);
    // Descent is negative below the baseline, so ascent minus descent is the full letter height.
    // What the line height has beyond that is split evenly above and below.
    const float expectedBaseline =
        top - font.Ascent() * 40 - (lineHeight - (font.Ascent() - font.Descent()) * 40) * 0.5f;
    EXPECT_NEAR(layout.lines[0].baseline, expectedBaseline, 0.01f);
  }
}

TEST_F(TextLayoutTest, AutoSizePicksTheLargestSizeThatFits) {
  TextSettings settings;
  settings.autoSize = true;
  settings.minSize = 10;
  settings.maxSize = 200;
  const std::string text = "CONGRATULATIONS";
  const TextLayout layout = Lay(text, settings);
  EXPECT_LT(layout.fontSize, 200.0f);
  EXPECT_TRUE(TextLayout::Fits(font, text, box, settings, layout.fontSize));
  // The chosen size may fall short of the true limit, but by less than one unit.
  EXPECT_FALSE(TextLayout::Fits(font, text, box, settings, layout.fontSize + 1.0f));
  // The single word stays whole: auto sizing does not gain a larger size by splitting it over
  // rows.
  EXPECT_EQ(layout.lines.size(), 1u);
  // A short text stops at the largest size allowed.
  EXPECT_FLOAT_EQ(Lay("Hi", settings).fontSize, 200.0f);
}

TEST_F(TextLayoutTest, MissingGlyphsComeFromTheFallbackOrShowAsABox) {
  const Glyph& latin = font.GetGlyph(U'A');
  const Glyph& heart = font.GetGlyph(U'\u2665');  // not in the rounded face
  const Glyph& nowhere = font.GetGlyph(U'\U0010FFFD');
  ASSERT_NE(latin.face, nullptr);
  ASSERT_NE(heart.face, nullptr);
  EXPECT_NE(latin.face, heart.face);
  // A null face marks a code point that no face supplies, so check it before use. The glyph still
  // has an advance, which keeps the text after it from overlapping the box.
  EXPECT_EQ(nowhere.face, nullptr);
  EXPECT_TRUE(nowhere.drawn) << "the box is drawn";
  EXPECT_GT(nowhere.advance, 0.0f);
}

TEST(FontFileTest, AMissingFaceIsOneErrorAndTheOtherFaceServes) {
  LogCapture log;
  Font font;
  // Set before the first lookup, because the faces are opened on demand from this path.
  font.file = "/nowhere/Missing.ttf";
  EXPECT_TRUE(font.HasFace());
  EXPECT_NE(font.GetGlyph(U'A').face, nullptr);
  // A second lookup, to show that the failed open is not logged again for each glyph.
  font.GetGlyph(U'B');
  const auto errors = log.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("cannot open the font file /nowhere/Missing.ttf; using "),
            std::string::npos)
      << errors[0];
}

// Fields rendered ahead on the workers are the ones the face renders itself, at that size only.
TEST(FontFileTest, PrefetchedFieldsAreTheOnesTheFaceRendersAtThatSize) {
  std::string error;
  // The fallback face: nothing prefetches it for the default font.
  const std::string path = (Font::FontDirectory() / Font::kDefaultFallback).string();
  std::shared_ptr<FontFace> face = FontFace::Open(path, error);
  ASSERT_TRUE(face) << error;
  // RenderField takes the face's own glyph indices, while Prefetch takes code points.
  const int a = face->GlyphIndex(U'a'), ring = face->GlyphIndex(U'@');
  // Rendered before Prefetch runs, so these copies are the reference that prefetched fields must
  // match.
  const GlyphField aBefore = face->RenderField(a, 40.0f, 5);
  const GlyphField ringBefore = face->RenderField(ring, 40.0f, 5);
  face->Prefetch(U"a@\U0010FFFF", 40.0f, 5);  // and a code point the face lacks
  for (const auto& [glyph, before] : {std::pair{a, aBefore}, std::pair{ring, ringBefore}}) {
    const GlyphField after = face->RenderField(glyph, 40.0f, 5);
    EXPECT_EQ(after.pixels, before.pixels);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.bottom, before.bottom);
  }
  // The size must be part of what identifies a prefetched field, or the one made at 40 would be
  // handed out at 20.
  EXPECT_NE(face->RenderField(a, 20.0f, 5).width, aBefore.width) << "another size is rendered";
}

}  // namespace
}  // namespace engine::ui

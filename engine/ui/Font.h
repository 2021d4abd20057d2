#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/ui/Rect.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace engine::ui {

class FontFace;

// How to draw one code point: the pen advance and the quad around the pen, in ems, and where
// its distance field is in the glyph atlas.
struct Glyph {
  float advance = 0.0f;
  Rect quad;  // empty for blanks
  Rect uv;
  const FontFace* face = nullptr;  // nullptr for the missing-glyph box
  int index = 0;
  bool drawn = false;
};

// A typeface for texts: a main TrueType face and a fallback face. A code point missing from the
// main face comes from the fallback, and one missing from both shows as a box. A face file that
// cannot be read is one error, and the other face serves alone.
//
// Glyphs are signed-distance fields rendered once at kFieldSize pixels per em into the glyph
// atlas, so a text is crisp at any size and outlines cost nothing more.
class Font final : public Object {
 public:
  static constexpr float kFieldSize = 56.0f;
  static constexpr int kFieldSpread = 7;
  // The faces the game uses unless a text names another font.
  static constexpr const char* kDefaultFile = "comfortaa/Comfortaa-Bold.ttf";
  static constexpr const char* kDefaultFallback = "dejavu/DejaVuSans-Bold.ttf";

  // Absolute, or below the font directory.
  std::string file = kDefaultFile;
  std::string fallbackFile = kDefaultFallback;

  static void Describe(TypeBuilder<Font>& type);
  static Font& Default();
  // Where relative face files are found; the system's TrueType folder unless set.
  static void SetFontDirectory(std::filesystem::path directory);
  static const std::filesystem::path& FontDirectory();
  // Whether a font that opens starts rendering its main face's printable glyphs on worker
  // threads (see FontFace::Prefetch): on for a windowed game, whose first screen shows most of
  // them; off by default, so that a headless run renders only the glyphs it lays out.
  static void SetPrefetchOnOpen(bool prefetch);

  // Line metrics of the main face, in ems.
  float Ascent();
  float Descent();
  float LineHeight();
  const Glyph& GetGlyph(char32_t codePoint);
  // Extra advance between two code points, in ems.
  float Kerning(char32_t left, char32_t right);
  // True when at least one face could be read.
  bool HasFace();

 private:
  void Open();
  const Glyph& Make(char32_t codePoint);

  std::shared_ptr<FontFace> main_;
  std::shared_ptr<FontFace> fallback_;
  bool opened_ = false;
  std::string openedFiles_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  uint64_t atlasGeneration_ = 0;
};

}  // namespace engine::ui

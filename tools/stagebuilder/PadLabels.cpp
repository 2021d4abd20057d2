#include "tools/stagebuilder/PadLabels.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/render/Image.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontFace.h"
#include "tools/stagebuilder/DocumentText.h"
#include "tools/stagebuilder/Records.h"

namespace stagetool::padlabels {
namespace {

constexpr const char* kTexture = "Levels/Textures/Pad Labels";
constexpr int kColumns = 4;
constexpr int kRows = (kPadLabels + kColumns - 1) / kColumns;
constexpr int kCellWidth = 192;
constexpr int kCellHeight = 96;
constexpr float kPixelsPerEm = 96.0f;
constexpr int kSpread = 6;
constexpr float kOutline = 3.5f;  // pixels of dark edge round the white figures
// The edge colour: a deep navy that keeps the figures legible on every pad colour.
constexpr uint8_t kEdge[3] = {24, 30, 64};

// Signed pixels from the glyph's edge, positive inside.
float Inside(const engine::ui::GlyphField& field, int x, int y) {
  if (x < 0 || y < 0 || x >= field.width || y >= field.height) return -kSpread;
  const float value = field.pixels[static_cast<size_t>(y) * static_cast<size_t>(field.width) +
                                   static_cast<size_t>(x)];
  return (value - 128.0f) / (127.0f / static_cast<float>(kSpread));
}

void DrawLabel(const engine::ui::FontFace& face, const std::string& text, int column, int row,
               engine::Image& image) {
  std::vector<engine::ui::GlyphField> fields;
  std::vector<float> pens;
  float pen = 0.0f;
  for (const char c : text) {
    const int glyph = face.GlyphIndex(static_cast<char32_t>(c));
    fields.push_back(face.RenderField(glyph, kPixelsPerEm, kSpread));
    pens.push_back(pen);
    pen += face.Advance(glyph) * kPixelsPerEm;
  }
  // Centred across the cell on the advances, and up and down on the figures' own height.
  float top = -1e9f;
  float bottom = 1e9f;
  for (const engine::ui::GlyphField& field : fields) {
    top = std::max(top, field.bottom + static_cast<float>(field.height - kSpread));
    bottom = std::min(bottom, field.bottom + static_cast<float>(kSpread));
  }
  const float originX = static_cast<float>(column * kCellWidth) + (kCellWidth - pen) * 0.5f;
  const float baseline =
      static_cast<float>((row + 1) * kCellHeight) - (kCellHeight - (top - bottom)) * 0.5f + bottom;
  for (size_t g = 0; g < fields.size(); ++g) {
    const engine::ui::GlyphField& field = fields[g];
    for (int fy = 0; fy < field.height; ++fy) {
      for (int fx = 0; fx < field.width; ++fx) {
        const int x = static_cast<int>(std::lround(originX + pens[g] + field.left)) + fx;
        // Field rows run from the bottom; the image's from the top.
        const int y = static_cast<int>(std::lround(baseline - field.bottom)) - 1 - fy;
        if (x < column * kCellWidth || x >= (column + 1) * kCellWidth || y < row * kCellHeight ||
            y >= (row + 1) * kCellHeight)
          continue;
        const float d = Inside(field, fx, fy);
        const float fill = std::clamp(d + 0.5f, 0.0f, 1.0f);
        const float cover = std::clamp(d + kOutline, 0.0f, 1.0f);
        uint8_t* px = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
        if (cover * 255.0f <= px[3]) continue;  // the neighbour glyph drew more here
        for (int c = 0; c < 3; ++c)
          px[c] = static_cast<uint8_t>(std::lround(kEdge[c] + (255.0f - kEdge[c]) * fill));
        px[3] = static_cast<uint8_t>(std::lround(cover * 255.0f));
      }
    }
  }
}

std::string PngBytes(const engine::Image& image) {
  // The engine writes PNGs to files only: go through a private temporary one.
  std::string pattern = (std::filesystem::temp_directory_path() / "axel-pads-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  const std::filesystem::path dir = pattern;
  const std::filesystem::path file = dir / "labels.png";
  const bool written = image.WritePng(file.string());
  std::ostringstream bytes;
  if (written) bytes << std::ifstream(file, std::ios::binary).rdbuf();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  if (!written) throw std::runtime_error("cannot write the pad labels' texture");
  return bytes.str();
}

}  // namespace

std::string MaterialPath(int number) {
  return "Levels/Materials/Pad Label " + std::to_string(number);
}

std::filesystem::path DefaultFont() {
  return engine::ui::Font::FontDirectory() / "comfortaa/Comfortaa-Bold.ttf";
}

std::map<std::filesystem::path, std::string> Files(const std::filesystem::path& fontFile) {
  std::string error;
  const std::shared_ptr<engine::ui::FontFace> face =
      engine::ui::FontFace::Open(fontFile.string(), error);
  if (!face) throw std::runtime_error(error);
  engine::Image image;
  image.width = kColumns * kCellWidth;
  image.height = kRows * kCellHeight;
  image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
  // Transparent texels carry the edge colour, so filtering never greys the figures' rim.
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    for (int c = 0; c < 3; ++c)
      image.rgba[i + c] = kEdge[c];
  }
  std::map<std::filesystem::path, std::string> files;
  const std::filesystem::path resources = "Resources";
  for (int n = 1; n <= kPadLabels; ++n) {
    const int column = (n - 1) % kColumns;
    const int row = (n - 1) / kColumns;
    DrawLabel(*face, "x" + std::to_string(n), column, row, image);
    // The label lies flat with the texture's top away from the camera: its rows run down the
    // texture as the quad comes towards the viewer.
    const engine::Json material = {
        {"type", "Material"},
        {"fields",
         {{"shader", "Unlit"},
          {"renderMode", "Transparent"},
          {"color", Color(glm::vec4(1.0f))},
          {"mainTexture", kTexture},
          {"textureScale", engine::Json::array({Round(1.0 / kColumns), Round(-1.0 / kRows)})},
          {"textureOffset",
           engine::Json::array({Round(static_cast<double>(column) / kColumns),
                                Round(1.0 - static_cast<double>(row) / kRows)})}}}};
    files[resources / (MaterialPath(n) + ".json")] = FormatDocument(material);
  }
  files[resources / (std::string(kTexture) + ".png")] = PngBytes(image);
  files[resources / (std::string(kTexture) + ".json")] =
      FormatDocument({{"type", "Texture2D"},
                      {"fields",
                       {{"file", std::string(kTexture) + ".png"},
                        {"filterMode", "Bilinear"},
                        {"wrapMode", "Clamp"},
                        {"mipmaps", true}}}});
  return files;
}

}  // namespace stagetool::padlabels

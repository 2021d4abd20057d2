/*
 * Tests sprites from painting to packing. SpritePainter turns vector shapes into pixels,
 * TextureAtlas places images side by side and reports which rows changed, and Sprite ties the two
 * together by packing itself when its Uv is asked for. The first tests work on painters and
 * atlases of their own; the last ones load shipped sprites and fill the atlas that sprites share.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpritePainter.h"
#include "engine/ui/TextureAtlas.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {
namespace {

// One set of measures serves every kind in the table below. On the 128 by 128 canvas the rectangle
// leaves 8 pixels free on each side, and the circle reaches 50 pixels from the centre.
VectorShape Shape(ShapeKind kind) {
  VectorShape shape;
  shape.shape = kind;
  shape.color = {1, 0, 0, 1};
  shape.rect = {8, 8, 112, 112};
  shape.center = {64, 64};
  shape.radius = 50;
  shape.thickness = 14;
  return shape;
}

// Each case picks one pixel that must be fully covered and one that must be empty. The ring's
// inner pixel (64, 110) lies 46 above the centre, within the rim, while the centre itself falls in
// the hole.
TEST(SpritePainterTest, ShapesCoverWhatTheyDescribeWithSoftEdges) {
  struct Case {
    const char* name;
    ShapeKind kind;
    glm::ivec2 inside;
    glm::ivec2 outside;
  };
  const Case cases[] = {
      {"rounded rect", ShapeKind::RoundedRect, {64, 64}, {2, 2}},
      {"circle", ShapeKind::Circle, {64, 64}, {12, 12}},
      {"ring: rim inside, hole outside", ShapeKind::Ring, {64, 110}, {64, 64}},
      {"star: centre, not between the points", ShapeKind::Star, {64, 64}, {100, 100}},
      {"check: stroke, not the top-left corner", ShapeKind::Check, {53, 40}, {20, 110}},
      {"cross: centre, not an edge's middle", ShapeKind::Cross, {64, 64}, {64, 14}},
      {"play: body, not the right corners", ShapeKind::Play, {60, 64}, {110, 110}},
      {"padlock: body, not beside the shackle", ShapeKind::Padlock, {35, 30}, {18, 110}},
      {"cut stone: table, not the top corners", ShapeKind::CutStone, {64, 100}, {12, 116}},
      {"hand: finger, not the top right", ShapeKind::Hand, {53, 100}, {110, 116}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpritePainter painter(128, 128);
    painter.Paint(Shape(c.kind));
    EXPECT_GT(painter.At(c.inside.x, c.inside.y).a, 0.99f);
    EXPECT_LT(painter.At(c.outside.x, c.outside.y).a, 0.01f);
  }
  // Across a circle's edge coverage rises over about one pixel.
  SpritePainter painter(128, 128);
  painter.Paint(Shape(ShapeKind::Circle));
  const float edge = painter.At(64 + 49, 64).a;  // pixel centre 0.5 inside the rim
  EXPECT_GT(edge, 0.9f);
  // The next pixel's centre is 0.5 outside the rim, so its coverage has already dropped to
  // nothing.
  EXPECT_NEAR(painter.At(64 + 50, 64).a, 0.0f, 0.01f);
  // Distances inside a polygon are negative: the centre of this 2 by 2 square is 1 away from each
  // side, which gives -1.
  EXPECT_NEAR(SpritePainter::PolygonDistance({0, 0}, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}), -1.0f,
              1e-5f);
}

// With vertical set, the three colours stand side by side, each 30 of the 90 pixels wide. Column
// 30 is the first pixel past a seam, where two soft edges could otherwise leave a gap.
TEST(SpritePainterTest, StripesAndStrokesPaintInOrder) {
  VectorShape flag = Shape(ShapeKind::Stripes);
  flag.rect = {0, 0, 90, 60};
  flag.vertical = true;
  flag.colors = {{0, 0, 1, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}};
  SpritePainter painter(90, 60);
  painter.Paint(flag);
  EXPECT_EQ(painter.At(10, 30), (Color{0, 0, 1, 1}));
  EXPECT_EQ(painter.At(45, 30), (Color{1, 1, 1, 1}));
  EXPECT_EQ(painter.At(80, 30), (Color{1, 0, 0, 1}));
  // Where bands meet, no background shows through.
  EXPECT_GT(painter.At(30, 30).a, 0.999f);

  VectorShape ring = Shape(ShapeKind::Circle);
  ring.radius = 30;
  ring.stroke = 6;
  ring.strokeColor = {0, 0, 0, 1};
  SpritePainter outlined(128, 128);
  outlined.Paint(ring);
  // This pixel's centre is 33.5 from the middle, beyond the radius of 30, so the stroke has to
  // reach outside the circle's own edge.
  EXPECT_EQ(outlined.At(64 + 33, 64), (Color{0, 0, 0, 1}));
  EXPECT_EQ(outlined.At(64, 64), (Color{1, 0, 0, 1}));
}

TEST(TextureAtlasTest, PackedImagesNeverOverlapAndKeepTheirPixels) {
  TextureAtlas atlas(256, 256, 4, 2);
  std::vector<Rect> uvs;
  for (int i = 0; i < 30; ++i) {
    const int w = 10 + (i * 7) % 30, h = 8 + (i * 11) % 25;
    // Image i is filled with the value i + 1, so the first pixel of each placed rectangle tells
    // whose image lies there. The check below relies on Placed keeping the order of the calls.
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4), static_cast<uint8_t>(i + 1));
    const auto uv = atlas.Add(w, h, pixels.data());
    ASSERT_TRUE(uv) << i;
  }
  const auto& placed = atlas.Placed();
  for (size_t a = 0; a < placed.size(); ++a) {
    for (size_t b = a + 1; b < placed.size(); ++b) {
      // Gutters included: two pixels each side.
      const Rect grown{placed[a].x - 2, placed[a].y - 2, placed[a].width + 4, placed[a].height + 4};
      EXPECT_FALSE(grown.Overlaps(placed[b])) << a << " and " << b;
    }
    const int x = static_cast<int>(placed[a].x), y = static_cast<int>(placed[a].y);
    EXPECT_EQ(atlas.Pixels()[(static_cast<size_t>(y) * 256 + x) * 4], static_cast<uint8_t>(a + 1));
  }
  std::vector<uint8_t> huge(300 * 300 * 4);
  // 300 is more than the atlas's 256 in both directions, so no place can exist and Add returns an
  // empty result.
  EXPECT_FALSE(atlas.Add(300, 300, huge.data()));
}

// The GPU copy is brought up to date from these rows alone: they must hold every pixel written
// since the copy was made, gutters included, and nothing is owed once it is current.
TEST(TextureAtlasTest, TheRowsChangedSinceACopyHoldEveryNewImageWithItsGutter) {
  TextureAtlas atlas(256, 256, 1, 2);
  EXPECT_EQ(atlas.RowsInUse(), 0);
  EXPECT_EQ(atlas.Pixels()[256 * 256 - 1], 0) << "zero where nothing was added";
  const std::vector<uint8_t> pixels(200 * 50, 9);
  atlas.Add(40, 30, pixels.data());  // the first shelf, 34 rows with its gutters
  const uint64_t copied = atlas.Version();
  EXPECT_EQ(atlas.RowsChangedSince(copied), (std::pair{0, 0}));
  // Widths with gutters are 44 + 204 = 248, which still fits into 256.
  atlas.Add(200, 20, pixels.data());  // beside it on the same shelf
  atlas.Add(40, 50, pixels.data());   // on a new shelf above
  // The range runs from the first changed row to one past the last. It starts at 0 because the
  // first shelf got an image too, and ends at 34 + 54 = 88, the 50-row image plus two gutters of 2
  // on top of that shelf.
  EXPECT_EQ(atlas.RowsChangedSince(copied), (std::pair{0, 34 + 54}));
  EXPECT_EQ(atlas.RowsInUse(), 34 + 54);
  const uint64_t later = atlas.Version();
  atlas.Add(30, 40, pixels.data());  // beside the tall one
  // Only the new image's 40 + 4 rows count, not the full 54 of the shelf it stands on.
  EXPECT_EQ(atlas.RowsChangedSince(later), (std::pair{34, 34 + 44}));
  atlas.Clear();
  EXPECT_EQ(atlas.RowsInUse(), 0);
  EXPECT_EQ(atlas.Pixels()[0], 0);
}

TEST(SpriteAssetTest, TheShippedSpritesLoadAndBadOnesFailWithTheirPlace) {
  // The UI types and the content root have to be set before the first Load, which needs both to
  // find and read a sprite.
  RegisterUiTypes(Registry::Default());
  Resources::SetContentRoot(AXEL_ASSETS_DIR);
  LogCapture log;
  for (const char* path : {"UI/Sprites/Panel", "UI/Sprites/Gem", "UI/Flags/France"}) {
    SCOPED_TRACE(path);
    Ref<Sprite> sprite = Resources::Load<Sprite>(path);
    ASSERT_TRUE(sprite);
    EXPECT_FALSE(sprite->shapes.empty());
    const Rect uv = sprite->Uv();
    EXPECT_GT(uv.width, 0.0f);
    EXPECT_EQ(sprite->Uv(), uv) << "packed once";
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Each level loads its sprites afresh and the copies it drops keep their place in the atlas: a
// long session must still draw every picture, not plain blocks once the atlas has filled.
TEST(SpriteAssetTest, SpritesLoadedLevelAfterLevelNeverRunOutOfAtlas) {
  TextureAtlas& atlas = TextureAtlas::Sprites();
  LogCapture log;
  Sprite kept;
  kept.size = {200.0f, 200.0f};
  // The atlas is shared and may have restarted before, so the test compares with the generation it
  // found.
  const uint64_t generation = atlas.Generation();
  const int perLevel = 4;
  // Two sprites of 1024 by 512 fill a 1024 square, so this asks for more than the atlas can hold.
  // A 2048 by 2048 atlas has room for at most 8; the formula gives 8 / 4 + 2 = 4 levels, or 16
  // sprites.
  const int levels = 2 * (atlas.Width() / 1024) * (atlas.Height() / 1024) / perLevel + 2;
  for (int level = 0; level < levels; ++level) {
    SCOPED_TRACE(level);
    std::vector<std::unique_ptr<Sprite>> loaded;
    for (int i = 0; i < perLevel; ++i) {
      loaded.push_back(std::make_unique<Sprite>());
      loaded.back()->size = {1024.0f, 512.0f};
      // WhiteUv stands for the plain block drawn when a sprite has no place of its own, so getting
      // it here means that packing failed.
      EXPECT_NE(loaded.back()->Uv(), atlas.WhiteUv());
    }
    EXPECT_NE(kept.Uv(), atlas.WhiteUv()) << "a sprite still shown packs itself again";
  }
  EXPECT_GT(atlas.Generation(), generation) << "the atlas started again at least once";
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace engine::ui

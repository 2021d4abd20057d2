#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ParticleImage.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiTweens.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/support/UiWorld.h"

namespace engine::ui {
namespace {

TEST(RectTransformTest, AnchorsPivotAndSizeResolveAgainstTheParent) {
  test::UiWorld world;
  GameObject& parent = world.Element("Parent", nullptr, {100, 200}, {400, 300});
  GameObject& child = world.Element("Child", &parent, {0, 0}, {0, 0});
  RectTransform& box = *child.GetComponent<RectTransform>();
  struct Case {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect expectedInParent;  // lower-left corner and size, in the parent's own space
  };
  const Case cases[] = {
      {"fixed size at the centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {150, 125, 100, 50}},
      {"stretched with a margin",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -20},
       {20, 10, 360, 280}},
      {"top-right corner, pivot at its own top right",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {80, 60},
       {310, 230, 80, 60}},
      {"a full-width bar at the bottom",
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 5},
       {0, 40},
       {0, 5, 400, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.SetAnchors(c.anchorMin, c.anchorMax, c.pivot);
    box.anchoredPosition = c.position;
    box.sizeDelta = c.sizeDelta;
    const Rect own = box.rect();
    const glm::vec2 corner = Affine::Apply(box.LocalMatrix(), own.Min());
    EXPECT_EQ((Rect{corner.x, corner.y, own.width, own.height}), c.expectedInParent);
  }
  // Scale and rotation come from the transform, about the pivot.
  box.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f});
  box.anchoredPosition = {0, 0};
  box.sizeDelta = {100, 50};
  child.transform()->SetLocalEulerAngles({0, 0, 90});
  const glm::vec2 rotated = Affine::Apply(box.RootMatrix(), {50, 0});
  EXPECT_NEAR(rotated.x, 300.0f, 1e-3f);
  EXPECT_NEAR(rotated.y, 400.0f, 1e-3f);
}

TEST(CanvasTest, ScalesTheReferenceLayoutToTheScreen) {
  struct Case {
    glm::ivec2 screen;
    float match;
    float scale;
    ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight;
  };
  const Case cases[] = {{{1080, 1920}, 0.5f, 1.0f},
                        {{540, 960}, 0.5f, 0.5f},
                        {{1440, 1920}, 0.0f, 1440.0f / 1080.0f},
                        {{1440, 1920}, 1.0f, 1.0f},
                        {{2160, 960}, 0.5f, 1.0f},  // twice as wide, half as tall
                        // A tall phone and a tablet keep the whole reference box in view,
                        // whatever the blend says.
                        {{1170, 2532}, 0.5f, 1170.0f / 1080.0f, ScreenMatchMode::Expand},
                        {{1536, 2048}, 0.0f, 2048.0f / 1920.0f, ScreenMatchMode::Expand},
                        {{1536, 2048}, 0.5f, 1536.0f / 1080.0f, ScreenMatchMode::Shrink}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match
                                    << " mode " << static_cast<int>(c.mode));
    test::UiWorld world(c.screen);
    world.canvas().SetMatchWidthOrHeight(c.match);
    world.canvas().screenMatchMode = c.mode;
    EXPECT_NEAR(world.canvas().ScaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(world.canvas().Size().x * c.scale, static_cast<float>(c.screen.x), 1e-2f);
  }
}

// Gem bursts are spawned where the finger is: a point on the canvas plane taken through the UI
// camera must come back to the same pixel, and a world-space burst placed there starts there.
TEST(CanvasTest, ScreenPointsOnTheCameraPlaneLandUnderTheFinger) {
  test::UiWorld world;
  GameObject* eye = world.engine().ActiveScene()->CreateGameObject("UICamera");
  eye->transform()->SetPosition({2.0f, 1.0f, -5.0f});
  eye->transform()->SetEulerAngles({10.0f, 20.0f, 0.0f});
  Camera* camera = eye->AddComponent<Camera>();
  world.canvas().renderMode = RenderMode::ScreenSpaceCamera;
  world.canvas().worldCamera = camera;
  world.canvas().planeDistance = 8.0f;

  GameObject* burstObject = world.engine().ActiveScene()->CreateGameObject("GemBurst");
  auto* burst = burstObject->AddComponent<ParticleSystem>();
  burst->playOnAwake = false;
  burst->simulationSpace = SimulationSpace::World;
  burst->shapeRadius = 0.0f;  // every particle starts at the emitter
  burst->startSpeed = {0.0f, 0.0f};

  for (const glm::vec2 finger : {glm::vec2(540, 960), glm::vec2(40, 60), glm::vec2(1040, 1880)}) {
    SCOPED_TRACE(testing::Message() << finger.x << "," << finger.y);
    const glm::vec3 point = world.canvas().ScreenToWorldPoint(finger);
    const glm::vec3 back = camera->WorldToScreenPoint(point);
    EXPECT_NEAR(back.x, finger.x, 0.05f);
    EXPECT_NEAR(back.y, finger.y, 0.05f);
    EXPECT_NEAR(back.z, 8.0f, 1e-3f) << "on the canvas plane";

    burstObject->transform()->SetPosition(point);
    burst->Clear();
    burst->Emit(3);
    ASSERT_EQ(burst->ParticleCount(), 3u);
    for (const Particle& particle : burst->Particles()) {
      EXPECT_NEAR(glm::distance(particle.position, point), 0.0f, 1e-4f);
    }
  }
}

TEST(LayoutGroupTest, ColumnsAndGridsPlaceActiveChildrenOnly) {
  test::UiWorld world;
  GameObject& list = world.Element("List", nullptr, {0, 0}, {500, 10});
  auto& column = world.Add<VerticalLayoutGroup>(list);
  column.padding = {10, 10, 20, 20};
  column.spacing = 5;
  column.fitContent = true;
  for (int i = 0; i < 4; ++i)
    world.Element("Row " + std::to_string(i), &list, {0, 0}, {100, 50});
  list.Child(2)->SetActive(false);
  world.Frames(1);
  EXPECT_FLOAT_EQ(list.GetComponent<RectTransform>()->rect().height, 20 + 3 * 50 + 2 * 5 + 20);
  const auto bottomOf = [&](size_t i) {
    const RectTransform& row = *list.Child(i)->GetComponent<RectTransform>();
    return Affine::Apply(row.RootMatrix(), row.rect().Min());
  };
  EXPECT_EQ(bottomOf(0), glm::vec2(10, 200 - 20 - 50));
  EXPECT_EQ(bottomOf(3), glm::vec2(10, 20));  // the inactive row takes no space
  EXPECT_FLOAT_EQ(list.Child(0)->GetComponent<RectTransform>()->rect().width, 480);

  GameObject& grid = world.Element("Grid", nullptr, {0, 500}, {350, 300});
  auto& cells = world.Add<GridLayoutGroup>(grid);
  cells.cellSize = {100, 80};
  cells.cellSpacing = {10, 10};
  for (int i = 0; i < 5; ++i)
    world.Element("Cell " + std::to_string(i), &grid, {0, 0}, {1, 1});
  world.Frames(1);
  EXPECT_EQ(cells.ColumnCount(350), 3);
  const RectTransform& fifth = *grid.Child(4)->GetComponent<RectTransform>();
  EXPECT_EQ(Affine::Apply(fifth.RootMatrix(), fifth.rect().Min()), glm::vec2(110, 500 + 300 - 170));
  EXPECT_EQ(fifth.rect().Size(), glm::vec2(100, 80));
}

class ScrollRectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& view = world.Element("View", nullptr, {0, 0}, {1000, 1000});
    world.Add<Image>(view);
    world.Add<RectMask2D>(view);
    scroll = &world.Add<ScrollRect>(view);
    GameObject& content = world.Element("Content", &view, {0, 0}, {0, 0});
    content.GetComponent<RectTransform>()->SetAnchors({0, 1}, {1, 1}, {0.5f, 1});
    world.Add<VerticalLayoutGroup>(content).fitContent = true;
    for (int i = 0; i < 100; ++i) {
      GameObject& row = world.Element("Row", &content, {0, 0}, {1000, 100});
      world.Add<Image>(row);
    }
    scroll->content = content.GetComponent<RectTransform>();
    world.Frames(1);
  }
  test::UiWorld world;
  ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, NormalizedPositionIsOneAtTheTopAndZeroAtTheBottom) {
  EXPECT_FLOAT_EQ(scroll->ScrollRange(), 9000.0f);
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
  ASSERT_TRUE(scroll->SetVerticalNormalizedPosition(0.0f));
  EXPECT_FLOAT_EQ(scroll->Offset(), 9000.0f);
  scroll->SetVerticalNormalizedPosition(0.25f);
  EXPECT_FLOAT_EQ(scroll->Offset(), 6750.0f);
  EXPECT_FALSE(scroll->SetVerticalNormalizedPosition(std::nanf("")));
}

TEST_F(ScrollRectTest, OnlyRowsInsideTheViewportAreDrawnOrHit) {
  scroll->SetVerticalNormalizedPosition(0.5f);
  world.Frames(1);
  UiMesh mesh;
  const size_t drawn = EventSystem::Current()->Frame().BuildMesh(mesh);
  // The viewport and the ten or eleven rows it shows.
  EXPECT_GE(drawn, 11u);
  EXPECT_LE(drawn, 12u);
  EXPECT_EQ(EventSystem::Current()->ObjectAt({500, 1500}), nullptr) << "a row clipped away";
}

// Rows out of view are skipped whole, but not what reaches out of them into view, even when it
// was added while its row was out of view.
TEST_F(ScrollRectTest, ContentReachingOutOfAHiddenRowIsStillDrawn) {
  GameObject& row = *scroll->content->gameObject()->Child(20);
  GameObject& badge = world.Element("Badge", &row, {0, -100}, {200, 200});
  world.Add<Image>(badge);
  world.Frames(1);
  // Scrolled so that row 20 ends 50 units above the view and the badge hangs 50 into it.
  scroll->SetVerticalNormalizedPosition(1.0f - 2150.0f / 9000.0f);
  world.Frames(2);
  const auto& placed = EventSystem::Current()->Frame().Elements();
  const auto shown = [&](const GameObject& object) {
    return std::any_of(placed.begin(), placed.end(), [&](const UiElement& element) {
      return element.graphic->gameObject() == &object && element.visible;
    });
  };
  EXPECT_FALSE(shown(row));
  EXPECT_TRUE(shown(badge));
  EXPECT_TRUE(shown(*scroll->content->gameObject()->Child(21)));
  EXPECT_LT(placed.size(), 20u) << "rows far out of view are not placed";
}

// A screen parked beside the screen (moved away, not switched off) is skipped whole once it was
// placed, and is placed, drawn and hit again as soon as it is moved back.
TEST(OffScreenTest, AParkedScreenIsSkippedWholeUntilItComesBack) {
  test::UiWorld world;
  GameObject& screen = world.Element("Parked", nullptr, {-5000, 0}, {1080, 1920});
  world.Add<Image>(screen);
  GameObject& column = world.Element("Column", &screen, {0, 0}, {1080, 1920});
  world.Add<VerticalLayoutGroup>(column);
  for (int i = 0; i < 30; ++i)
    world.Add<Image>(world.Element("Row", &column, {0, 0}, {1080, 60}));
  world.Frames(2);
  const auto& placed = EventSystem::Current()->Frame().Elements();
  EXPECT_TRUE(placed.empty()) << "nothing of it is placed once it was laid out";

  screen.GetComponent<RectTransform>()->anchoredPosition = {0, 0};
  world.Frames(1);
  EXPECT_EQ(placed.size(), 31u);
  EXPECT_TRUE(
      std::all_of(placed.begin(), placed.end(), [](const UiElement& e) { return e.visible; }));
  EXPECT_EQ(EventSystem::Current()->ObjectAt({500, 1900}), column.Child(0));
}

TEST_F(ScrollRectTest, AFlickCoastsAndSlowsAndAnOverdragSpringsBack) {
  // A flick upwards: fast moves, then let go.
  world.Press({500, 300});
  for (int i = 1; i <= 6; ++i)
    world.MoveTo({500, 300 + 60.0f * i});
  world.Release({500, 660});
  const float released = scroll->Offset();
  const float speed = scroll->Velocity();
  EXPECT_GT(speed, 1000.0f);
  world.Frames(10);
  EXPECT_GT(scroll->Offset(), released + 50.0f) << "keeps moving";
  EXPECT_LT(scroll->Velocity(), speed) << "and slows down";
  world.Frames(600);
  EXPECT_EQ(scroll->Velocity(), 0.0f);

  // Pulled down past the top, it follows less than the finger and springs back to the top.
  scroll->SetVerticalNormalizedPosition(1.0f);
  world.Press({500, 800});
  world.MoveTo({500, 780});
  world.MoveTo({500, 380});
  EXPECT_LT(scroll->Offset(), 0.0f);
  EXPECT_GT(scroll->Offset(), -380.0f);
  world.Release({500, 380});
  world.Frames(60);
  EXPECT_FLOAT_EQ(scroll->Offset(), 0.0f);
}

TEST_F(ScrollRectTest, PositionTweensAndSlidersMoveThroughTheirSetters) {
  UiTweens::VerticalNormalizedPosition(*scroll, 0.0f, 0.5f);
  world.Frames(40);
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.0f);

  GameObject& bar = world.Element("Slider", nullptr, {0, 1200}, {400, 40});
  world.Add<Image>(bar);
  Slider& slider = world.Add<Slider>(bar);
  std::vector<float> heard;
  slider.onValueChanged.AddListener([&](float value) { heard.push_back(value); });
  UiTweens::Value(slider, 1.0f, 0.25f);
  world.Frames(20);
  EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
  EXPECT_GT(heard.size(), 5u);
  world.Press({100, 1220});  // a quarter along
  EXPECT_NEAR(slider.Value(), 0.25f, 1e-3f);
  world.MoveTo({500, 1220});  // past the end
  world.MoveTo({600, 1220});
  EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
}

TEST(InputFieldTest, KeepsToTheLimitAndTakesNoControlCharacters) {
  test::UiWorld world;
  GameObject& object = world.Element("Field", nullptr, {0, 0}, {600, 100});
  world.Add<Image>(object);
  GameObject& label = world.Element("Text", &object, {0, 0}, {600, 100});
  InputField& field = world.Add<InputField>(object);
  field.textComponent = &world.Add<Text>(label);
  std::vector<std::string> ended;
  field.onEndEdit.AddListener([&](const std::string& text) { ended.push_back(text); });
  world.Frames(1);
  EXPECT_EQ(field.CharacterLimit(), 24);

  world.Tap({300, 50});
  ASSERT_TRUE(field.IsFocused());
  world.Platform().TypeText("Ana\t\x7F\xC3\xA9");
  world.Frames(1);
  EXPECT_EQ(field.text(), "Ana\xC3\xA9");
  world.Platform().PressKey(KeyCode::Backspace);
  world.Frames(1);
  world.Platform().ReleaseKey(KeyCode::Backspace);
  EXPECT_EQ(field.text(), "Ana");
  world.Platform().TypeText(std::string(40, 'x'));
  world.Frames(1);
  EXPECT_EQ(field.text().size(), 24u);
  EXPECT_TRUE(field.textComponent->text == field.text());

  world.Tap({900, 900});  // a press elsewhere ends the edit
  EXPECT_FALSE(field.IsFocused());
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], "Ana" + std::string(21, 'x'));
  EXPECT_FALSE(field.SetCharacterLimit(-1));
  ASSERT_TRUE(field.SetCharacterLimit(2));
  EXPECT_EQ(field.text(), "An");
}

// A full-screen opaque panel hides the 3D scene, which is then not drawn; anything that lets
// some of it through must not count.
TEST(ImageTest, OnlyAnOpaquePanelOverTheWholeScreenCoversIt) {
  test::UiWorld world;
  GameObject& backdrop = world.Element("Backdrop", nullptr, {0, 0}, {1080, 1920});
  Image& image = world.Add<Image>(backdrop);
  Sprite soft;  // a round spot: its corners are clear
  soft.size = {16, 16};
  soft.shapes.push_back({});
  soft.shapes.back().shape = ShapeKind::Circle;
  soft.shapes.back().center = {8, 8};
  soft.shapes.back().radius = 8;
  RectTransform& box = *backdrop.GetComponent<RectTransform>();
  const struct {
    const char* what;
    std::function<void()> change;
    bool covers;
  } cases[] = {
      {"a white block over everything", [] {}, true},
      {"see-through", [&] { image.color.a = 0.5f; }, false},
      {"clear corners", [&] { image.sprite = &soft; }, false},
      {"partly filled", [&] { image.type = ImageType::Filled; }, false},
      {"short of the top", [&] { box.sizeDelta.y = 1900; }, false},
      {"turned",
       [&] {
         backdrop.transform()->SetLocalEulerAngles({0, 0, 1});
       },
       false},
      {"switched off", [&] { image.SetEnabled(false); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    world.Frames(1);
    EXPECT_EQ(EventSystem::Current()->Frame().CoversScreen({1080, 1920}), c.covers);
    image.color.a = 1.0f;
    image.sprite = nullptr;
    image.type = ImageType::Simple;
    box.sizeDelta = {1080, 1920};
    backdrop.transform()->SetLocalEulerAngles({0, 0, 0});
    image.SetEnabled(true);
  }
}

// A screen-wide flash faded out to nothing costs no drawing, yet still takes the pointer, as a
// faded-in one does; faded in again it is drawn.
TEST(ImageTest, AGraphicFadedOutIsNotDrawnButStillHit) {
  test::UiWorld world;
  world.Add<Image>(world.Element("Below", nullptr, {100, 100}, {200, 200}));
  GameObject& flash = world.Element("Flash", nullptr, {0, 0}, {1080, 1920});
  Image& image = world.Add<Image>(flash);
  const struct {
    const char* what;
    float alpha;
    Color tint;
    size_t drawn;
  } cases[] = {
      {"faded out", 0.0f, Color{1, 1, 1, 1}, 1},
      {"tinted out", 1.0f, Color{1, 1, 1, 0}, 1},
      {"barely there", 0.01f, Color{1, 1, 1, 1}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    image.color = Color{1, 1, 1, c.alpha};
    image.SetTint(c.tint);
    world.Frames(1);
    UiMesh mesh;
    EXPECT_EQ(EventSystem::Current()->Frame().BuildMesh(mesh), c.drawn);
    EXPECT_EQ(mesh.indices.size(), c.drawn * 6);
    EXPECT_EQ(EventSystem::Current()->ObjectAt({150, 150}), &flash);
  }
}

// Under a panel that hides the whole screen nothing is drawn; a plain panel is a clear of the
// screen to its colour instead of a quad. What is over it is drawn as ever.
TEST(ImageTest, WhatAScreenWidePanelHidesIsLeftOutOfTheMesh) {
  test::UiWorld world;
  world.Add<Image>(world.Element("Below", nullptr, {100, 100}, {200, 200}));
  GameObject& backdrop = world.Element("Backdrop", nullptr, {0, 0}, {1080, 1920});
  Image& panel = world.Add<Image>(backdrop);
  world.Add<Image>(world.Element("Above", nullptr, {100, 100}, {200, 200}));
  Sprite solid;  // a picture with no clear pixel
  solid.size = {16, 16};
  solid.shapes.push_back({});
  solid.shapes.back().rect = {0, 0, 16, 16};
  const Color violet{0.1f, 0.06f, 0.27f, 1.0f};
  const struct {
    const char* what;
    std::function<void()> change;
    size_t drawn;
    std::optional<Color> background;
  } cases[] = {
      {"a plain colour", [] {}, 1, violet},
      {"a picture", [&] { panel.sprite = &solid; }, 2, std::nullopt},
      {"see-through", [&] { panel.color.a = 0.9f; }, 3, std::nullopt},
      {"short of the top", [&] { backdrop.GetComponent<RectTransform>()->sizeDelta.y = 1900; }, 3,
       std::nullopt},
  };
  ASSERT_TRUE(solid.Opaque());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    panel.color = violet;
    panel.sprite = nullptr;
    backdrop.GetComponent<RectTransform>()->sizeDelta = {1080, 1920};
    c.change();
    world.Frames(1);
    UiMesh mesh;
    EXPECT_EQ(EventSystem::Current()->Frame().BuildMesh(mesh), c.drawn);
    EXPECT_EQ(mesh.background, c.background);
    // Each image is one quad.
    EXPECT_EQ(mesh.indices.size(), c.drawn * 6);
  }
}

// Confetti over a menu: the interface draws the system's particles where they are in the
// element's own space, each in a colour of the palette, and the cameras leave the system out
// while it does.
TEST(ParticleImageTest, DrawsEachParticleAtItsPlaceInAPaletteColourInsteadOfTheCameras) {
  test::UiWorld world;
  GameObject& object = world.Element("Confetti", nullptr, {0, 0}, {400, 400});
  ParticleSystem& system = world.Add<ParticleSystem>(object);
  system.Stop(true);  // it played on being added
  system.startSpeed = {300.0f, 300.0f};
  system.startSize = {20.0f, 20.0f};
  ParticleImage& image = world.Add<ParticleImage>(object);
  const Color pink{1.0f, 0.4f, 0.6f, 1.0f};
  const Color blue{0.2f, 0.6f, 1.0f, 1.0f};
  image.palette = {pink, blue};
  EXPECT_TRUE(system.DrawnByInterface());

  system.Emit(6);
  system.Simulate(0.1f);
  UiMesh mesh;
  image.Populate(mesh, {0, 0, 400, 400});
  ASSERT_EQ(mesh.vertices.size(), 6u * 4u);
  for (size_t i = 0; i < system.ParticleCount(); ++i) {
    const Particle& particle = system.Particles()[i];
    glm::vec2 centre(0.0f);
    for (size_t corner = 0; corner < 4; ++corner)
      centre += mesh.vertices[i * 4 + corner].position / 4.0f;
    EXPECT_NEAR(glm::distance(centre, glm::vec2(200, 200) + glm::vec2(particle.position)), 0.0f,
                1e-3f);
    EXPECT_GT(particle.position.y, 20.0f) << "thrown up, in canvas units";
    const uint32_t colour = mesh.vertices[i * 4].color;
    EXPECT_TRUE(colour == PackColor(pink) || colour == PackColor(blue)) << std::hex << colour;
  }

  object.SetActive(false);
  EXPECT_FALSE(system.DrawnByInterface()) << "back to the cameras without the graphic";
}

TEST(ImageTest, FillSlicesAndBatchesWithText) {
  test::UiWorld world;
  GameObject& object = world.Element("Bar", nullptr, {0, 0}, {400, 100});
  Image& image = world.Add<Image>(object);
  ASSERT_TRUE(image.SetFillAmount(1.5f));
  EXPECT_FLOAT_EQ(image.FillAmount(), 1.0f);
  EXPECT_FALSE(image.SetFillAmount(std::nanf("")));
  image.type = ImageType::Filled;
  image.SetFillAmount(0.25f);
  UiMesh mesh;
  image.Populate(mesh, {0, 0, 400, 100});
  ASSERT_EQ(mesh.vertices.size(), 4u);
  EXPECT_FLOAT_EQ(mesh.vertices[1].position.x, 100.0f);

  mesh.Clear();
  image.fillMethod = FillMethod::Radial360;
  image.SetFillAmount(0.5f);
  image.Populate(mesh, {0, 0, 100, 100});
  // Half a turn clockwise from the top: the right half of the box.
  for (const UiVertex& vertex : mesh.vertices)
    EXPECT_GE(vertex.position.x, 50.0f - 1e-3f);

  Sprite panel;
  panel.size = {64, 64};
  panel.border = {20, 20, 20, 20};
  image.sprite = &panel;
  image.type = ImageType::Sliced;
  mesh.Clear();
  image.Populate(mesh, {0, 0, 400, 100});
  EXPECT_EQ(mesh.vertices.size(), 9u * 4u);

  GameObject& label = world.Element("Label", &object, {0, 0}, {400, 100});
  world.Add<Text>(label).text = "Sixty";
  world.Frames(1);
  mesh.Clear();
  EventSystem::Current()->Frame().BuildMesh(mesh);
  EXPECT_EQ(mesh.batches.size(), 1u) << "sprites and glyphs share one draw";
}

// A camera's picture in a menu is sized to its element on screen, at the share of it the preset
// draws the 3D scene at.
TEST(RawImageTest, ACamerasPictureFollowsTheElementAtThePresetsRenderScale) {
  test::UiWorld world;
  GameObject& object = world.Element("Preview", nullptr, {100, 100}, {600, 400});
  RawImage& image = world.Add<RawImage>(object);
  image.camera.Reset(
      world.engine().ActiveScene()->CreateGameObject("Camera")->AddComponent<Camera>());
  struct Case {
    const char* preset;
    glm::ivec2 size;
  };
  for (const Case& c :
       {Case{"Low", {360, 240}}, Case{"High", {600, 400}}, Case{"Low", {360, 240}}}) {
    SCOPED_TRACE(c.preset);
    ASSERT_TRUE(QualitySettings::SetQualityByName(c.preset));
    world.Frames(1);
    const RenderTexture* picture = image.camera->targetTexture.Get();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(glm::ivec2(picture->Width(), picture->Height()), c.size);
  }
  QualitySettings::Reset();
}

// Geometry is cut to its clip as it is added, so that only what an upright cut cannot trim is
// left to the clip test per pixel (which a batch then asks for).
TEST(UiMeshTest, QuadsAreCutToTheirClipAndOnlyTurnedOnesAreLeftToThePixels) {
  struct Case {
    const char* name;
    float cos, sin;  // of the turn about the quad's lower-left corner
    Rect box;
    size_t vertices;
    bool clipped;
    Rect cut;  // the quad's screen rectangle after the cut, when it is upright
    Rect uv;
  };
  const Rect clip{0, 0, 100, 100};
  const Case cases[] = {
      {"inside", 1, 0, {10, 10, 20, 20}, 4, false, {10, 10, 20, 20}, {0, 0, 1, 1}},
      {"outside", 1, 0, {150, 10, 20, 20}, 0, false, {}, {}},
      {"across the right edge",
       1,
       0,
       {80, 10, 40, 20},
       4,
       false,
       {80, 10, 20, 20},
       {0, 0, 0.5f, 1}},
      {"across two edges",
       1,
       0,
       {-20, 90, 40, 20},
       4,
       false,
       {0, 90, 20, 10},
       {0.5f, 0, 0.5f, 0.5f}},
      {"turned a quarter, across",
       0,
       1,
       {110, 10, 40, 20},
       4,
       false,
       {90, 10, 10, 40},
       {0, 0.5f, 1, 0.5f}},
      {"turned across the edge", std::cos(0.5f), std::sin(0.5f), {80, 10, 40, 20}, 4, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiMesh mesh;
    mesh.clip = clip;
    const glm::vec2 at = c.box.Min();
    mesh.toScreen = glm::mat3(c.cos, c.sin, 0, -c.sin, c.cos, 0, at.x - c.cos * at.x + c.sin * at.y,
                              at.y - c.sin * at.x - c.cos * at.y, 1);
    mesh.Quad(c.box, {0, 0, 1, 1}, Color{1, 1, 1, 1});
    ASSERT_EQ(mesh.vertices.size(), c.vertices);
    if (c.vertices == 0) continue;
    EXPECT_EQ(mesh.batches.back().clipped, c.clipped);
    if (c.clipped) continue;
    glm::vec2 low(1e9f), high(-1e9f), uvLow(1e9f), uvHigh(-1e9f);
    for (const UiVertex& vertex : mesh.vertices) {
      low = glm::min(low, vertex.position);
      high = glm::max(high, vertex.position);
      uvLow = glm::min(uvLow, vertex.uv);
      uvHigh = glm::max(uvHigh, vertex.uv);
    }
    const auto near = [](glm::vec2 a, glm::vec2 b) { return glm::length(a - b) < 1e-3f; };
    EXPECT_TRUE(near(low, c.cut.Min()) && near(high, c.cut.Max()))
        << low.x << "," << low.y << " " << high.x << "," << high.y;
    EXPECT_TRUE(near(uvLow, c.uv.Min()) && near(uvHigh, c.uv.Max()))
        << uvLow.x << "," << uvLow.y << " " << uvHigh.x << "," << uvHigh.y;
  }
}

// Where the glyph field ends it reads 0, the farthest outside; the rim (and the shadow drawn
// with it) must be clear there at every scale, or each glyph's quad shows as a box.
TEST(TextOutlineTest, TheRimStopsInsideTheGlyphField) {
  test::UiWorld world;
  GameObject& object = world.Element("Label", nullptr, {0, 0}, {400, 100});
  Text& label = world.Add<Text>(object);
  label.text = "JUMP";
  label.fontSize = 50.0f;
  label.outlineWidth = 7.0f;
  label.shadowOffset = {0.0f, -3.0f};
  label.shadowColor = Color{0.0f, 0.0f, 0.0f, 0.33f};
  for (const float scale : {0.25f, 0.5f, 1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    UiMesh mesh;
    mesh.toScreen = glm::mat3(scale);
    mesh.toScreen[2][2] = 1.0f;
    label.Populate(mesh, {0, 0, 400, 100});
    ASSERT_FALSE(mesh.vertices.empty());
    for (const UiVertex& vertex : mesh.vertices) {
      const float farthest = -128.0f / 255.0f * vertex.params.y;
      EXPECT_GT(vertex.params.z, 0.0f) << "an outline is still drawn";
      EXPECT_LE(farthest + vertex.params.z + 0.5f, 0.0f) << "rim alpha at the field's end";
    }
  }
}

}  // namespace
}  // namespace engine::ui

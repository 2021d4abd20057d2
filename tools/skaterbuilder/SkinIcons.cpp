#include <algorithm>
#include <string>
#include <vector>

#include "tools/skaterbuilder/SkaterContent.h"
#include "tools/stagebuilder/Records.h"

namespace skatertool {
namespace {

using engine::Json;

constexpr float kSize = 128.0f;

glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

float Luma(const glm::vec4& c) {
  return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

Json Point(float x, float y) {
  return Json::array({x, y});
}

Json Points(std::initializer_list<glm::vec2> points) {
  Json list = Json::array();
  for (const glm::vec2& p : points)
    list.push_back(Point(p.x, p.y));
  return list;
}

Json Circle(glm::vec2 center, float radius, const glm::vec4& colour) {
  return {{"shape", "Circle"},
          {"center", Point(center.x, center.y)},
          {"radius", radius},
          {"color", stagetool::Color(colour)}};
}

Json Line(std::initializer_list<glm::vec2> points, float thickness, const glm::vec4& colour) {
  return {{"shape", "Line"},
          {"points", Points(points)},
          {"thickness", thickness},
          {"color", stagetool::Color(colour)}};
}

Json Polygon(std::initializer_list<glm::vec2> points, const glm::vec4& colour, float radius,
             const glm::vec4& outline) {
  return {{"shape", "Polygon"}, {"points", Points(points)},
          {"radius", radius},   {"color", stagetool::Color(colour)},
          {"stroke", 2.5f},     {"strokeColor", stagetool::Color(outline)}};
}

// A dark outline of the costume's own hue reads on every card colour, where black would make
// the dark costumes a blot.
glm::vec4 Outline(const glm::vec4& costume) {
  return Mix(costume, {0.1f, 0.06f, 0.2f, 1.0f}, Luma(costume) > 0.25f ? 0.6f : 0.35f);
}

}  // namespace

// The skater of one skin drawn flat, as the model stands in its menu idle: the character's cut,
// hair, proportions and skin tone, the skin's costume, trim and tights, its crystals. The card
// behind is a pale wash of the costume, so that the nine icons tell apart at a glance and a dark
// costume still stands out.
Json BuildSkinIcon(const CharacterLook& look, const SkinLook& skin) {
  std::vector<Json> shapes;
  const glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
  const glm::vec4 card = Mix(skin.costume, white, Luma(skin.costume) > 0.6f ? 0.45f : 0.78f);
  const glm::vec4 cardLow = Mix(card, skin.trim, 0.25f);
  Json background = {{"shape", "RoundedRect"},
                     {"rect", Json::array({4, 4, kSize - 8, kSize - 8})},
                     {"radius", 28},
                     {"color", stagetool::Color(card)},
                     {"bottomColor", stagetool::Color(cardLow)}};
  shapes.push_back(std::move(background));
  // Ice under the skates.
  shapes.push_back({{"shape", "RoundedRect"},
                    {"rect", Json::array({22, 12, 84, 6})},
                    {"radius", 3},
                    {"color", stagetool::Color(Mix(card, white, 0.6f))}});

  const float w = std::clamp(look.shoulders, 0.8f, 1.3f);  // the torso's width
  const float h = std::clamp(look.height, 0.9f, 1.1f);     // the whole figure's height
  const float cx = 64.0f;
  const auto y = [h](float at) { return 16.0f + (at - 16.0f) * h; };
  const glm::vec4 outline = Outline(skin.costume);
  const glm::vec4 skinOutline = Mix(look.skin, {0.3f, 0.15f, 0.1f, 1.0f}, 0.5f);
  const glm::vec4 boot =
      look.cut == Cut::Suit ? glm::vec4{0.06f, 0.06f, 0.07f, 1} : glm::vec4{0.97f, 0.96f, 0.94f, 1};

  // Legs in the tights (a suit's trousers are its costume), then the skates and their blades.
  const glm::vec4 legs = look.cut == Cut::Suit ? skin.costume : skin.tights;
  shapes.push_back(Line({{cx - 8, y(56)}, {cx - 9, y(26)}}, 8.0f * w, Outline(legs)));
  shapes.push_back(Line({{cx + 8, y(56)}, {cx + 9, y(26)}}, 8.0f * w, Outline(legs)));
  shapes.push_back(Line({{cx - 8, y(56)}, {cx - 9, y(26)}}, 5.5f * w, legs));
  shapes.push_back(Line({{cx + 8, y(56)}, {cx + 9, y(26)}}, 5.5f * w, legs));
  for (const float side : {-1.0f, 1.0f}) {
    const float x = cx + side * 9.0f;
    shapes.push_back({{"shape", "RoundedRect"},
                      {"rect", Json::array({x - 6, y(21), 12, 9})},
                      {"radius", 3},
                      {"color", stagetool::Color(boot)},
                      {"stroke", 1.5f},
                      {"strokeColor", stagetool::Color({0.2f, 0.2f, 0.25f, 1.0f})}});
    shapes.push_back(Line({{x - 7, y(18)}, {x + 7, y(18)}}, 2.0f, {0.75f, 0.8f, 0.88f, 1.0f}));
  }

  // Arms out to the sides in the menu pose: the sleeves are the costume, the hands skin.
  const float shoulderY = y(86);
  const float reach = 30.0f * w;
  for (const float side : {-1.0f, 1.0f}) {
    const glm::vec2 shoulder{cx + side * 12.0f * w, shoulderY};
    const glm::vec2 hand{cx + side * reach, y(70)};
    const glm::vec4 sleeve = look.cut == Cut::Dress ? look.skin : skin.costume;
    shapes.push_back(Line({shoulder, hand}, 7.5f, look.cut == Cut::Dress ? skinOutline : outline));
    shapes.push_back(Line({shoulder, hand}, 5.0f, sleeve));
    shapes.push_back(Circle(hand, 3.5f, look.skin));
  }
  if (look.cut == Cut::Flowing) {
    // The flowing sleeves hang from the arms in the trim.
    for (const float side : {-1.0f, 1.0f}) {
      shapes.push_back(Polygon({{cx + side * 14.0f * w, shoulderY - 2},
                                {cx + side * reach, y(68)},
                                {cx + side * (reach - 8.0f), y(62)}},
                               Mix(skin.trim, skin.costume, 0.3f), 2.0f, outline));
    }
  }

  // The body: a dress flares from the waist, a suit is a jacket over trousers, a flowing
  // costume falls long over an underskirt of the trim.
  const float waist = y(66);
  switch (look.cut) {
    case Cut::Dress:
      shapes.push_back(Polygon({{cx - 11 * w, shoulderY + 2},
                                {cx + 11 * w, shoulderY + 2},
                                {cx + 8 * w, waist},
                                {cx + 27 * w, y(50)},
                                {cx - 27 * w, y(50)},
                                {cx - 8 * w, waist}},
                               skin.costume, 3.0f, outline));
      shapes.push_back(Line({{cx - 26 * w, y(51.5f)}, {cx + 26 * w, y(51.5f)}}, 3.0f, skin.trim));
      shapes.push_back(Line({{cx - 8 * w, waist}, {cx + 8 * w, waist}}, 2.5f, skin.trim));
      break;
    case Cut::Suit:
      shapes.push_back(Polygon({{cx - 13 * w, shoulderY + 2},
                                {cx + 13 * w, shoulderY + 2},
                                {cx + 10 * w, y(56)},
                                {cx - 10 * w, y(56)}},
                               skin.costume, 3.0f, outline));
      // Lapels and a line of buttons in the trim.
      shapes.push_back(Line({{cx - 6 * w, shoulderY + 1}, {cx, y(72)}, {cx + 6 * w, shoulderY + 1}},
                            2.5f, skin.trim));
      shapes.push_back(Line({{cx, y(72)}, {cx, y(58)}}, 1.5f, skin.trim));
      shapes.push_back(Line({{cx - 10 * w, y(60)}, {cx + 10 * w, y(60)}}, 2.5f, skin.trim));
      break;
    case Cut::Flowing:
      shapes.push_back(Polygon({{cx - 24 * w, y(40)}, {cx + 24 * w, y(40)}, {cx, waist}}, skin.trim,
                               3.0f, outline));
      shapes.push_back(Polygon({{cx - 10 * w, shoulderY + 2},
                                {cx + 10 * w, shoulderY + 2},
                                {cx + 7 * w, waist},
                                {cx + 30 * w, y(44)},
                                {cx - 30 * w, y(44)},
                                {cx - 7 * w, waist}},
                               skin.costume, 4.0f, outline));
      shapes.push_back(Line({{cx - 29 * w, y(45.5f)}, {cx + 29 * w, y(45.5f)}}, 2.5f, skin.trim));
      break;
  }
  if (skin.sparkles) {
    const glm::vec4 crystal = Mix(skin.trim, white, 0.4f);
    for (const glm::vec2 at :
         {glm::vec2{cx - 5 * w, y(80)}, glm::vec2{cx + 6 * w, y(75)}, glm::vec2{cx - 12 * w, y(56)},
          glm::vec2{cx + 13 * w, y(55)}, glm::vec2{cx + 1, y(60)}}) {
      shapes.push_back({{"shape", "Star"},
                        {"center", Point(at.x, at.y)},
                        {"radius", 3.5f},
                        {"innerRadius", 1.3f},
                        {"count", 4},
                        {"color", stagetool::Color(crystal)}});
    }
  }

  // Neck, hair behind the head, the head, hair in front.
  const glm::vec2 head{cx, y(100)};
  shapes.push_back(Line({{cx, shoulderY}, {cx, head.y - 8}}, 6.0f, look.skin));
  const glm::vec4 hairOutline = Mix(look.hairColor, {0, 0, 0, 1}, 0.5f);
  switch (look.hair) {
    case Hair::Bun:
      shapes.push_back(Circle({head.x, head.y + 13}, 7.5f, hairOutline));
      shapes.push_back(Circle({head.x, head.y + 13}, 6.0f, look.hairColor));
      break;
    case Hair::Ponytail:
      shapes.push_back(
          Line({{head.x + 8, head.y + 6}, {head.x + 17, head.y - 2}, {head.x + 15, head.y - 16}},
               8.0f, look.hairColor));
      break;
    case Hair::Short:
      break;
  }
  shapes.push_back(Circle(head, 12.5f, skinOutline));
  shapes.push_back(Circle(head, 11.0f, look.skin));
  // The hair's cap over the top of the head; short hair sits closer and squarer.
  const float cap = look.hair == Hair::Short ? 7.0f : 5.0f;
  shapes.push_back(Polygon({{head.x - 12.5f, head.y + 1},
                            {head.x - 9, head.y + 10},
                            {head.x, head.y + 13},
                            {head.x + 9, head.y + 10},
                            {head.x + 12.5f, head.y + 1},
                            {head.x + 4, head.y + cap},
                            {head.x - 6, head.y + cap - 1}},
                           look.hairColor, 3.0f, hairOutline));
  // Eyes and a smile.
  const glm::vec4 eye{0.08f, 0.06f, 0.1f, 1.0f};
  shapes.push_back(Circle({head.x - 4, head.y - 1}, 1.6f, eye));
  shapes.push_back(Circle({head.x + 4, head.y - 1}, 1.6f, eye));
  shapes.push_back(
      Line({{head.x - 3, head.y - 6}, {head.x, head.y - 7.2f}, {head.x + 3, head.y - 6}}, 1.4f,
           {0.8f, 0.32f, 0.38f, 1.0f}));

  Json list = Json::array();
  for (Json& shape : shapes)
    list.push_back(std::move(shape));
  return {{"type", "Sprite"},
          {"fields", {{"size", Json::array({kSize, kSize})}, {"shapes", std::move(list)}}}};
}

}  // namespace skatertool

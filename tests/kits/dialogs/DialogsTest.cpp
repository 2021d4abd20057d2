/*
 * Opens the consent dialog on phone and tablet profiles and measures the space between the text
 * and the buttons. All measurements are in canvas units, which lets one device's gap be compared
 * with another's.
 */
#include "kits/dialogs/Dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kits/testkit/KitWorld.h"

namespace kits {
namespace {

// Throws with the path when a piece is missing, so a renamed node is reported by name rather than
// as a null pointer.
engine::GameObject& Piece(Dialogs& dialog, const char* path) {
  engine::Transform* found = dialog.Root()->transform()->Find(path);
  if (found == nullptr) throw std::runtime_error(std::string("no dialog piece ") + path);
  return *found->gameObject();
}

// The lowest ink of a label, in canvas units.
float TextBottom(engine::GameObject& object) {
  auto* label = object.GetComponent<engine::ui::Text>();
  const auto* box = object.GetComponent<engine::ui::RectTransform>();
  // Starts at the largest float so that the first glyph replaces it; y grows upwards, so the
  // smallest y is the lowest ink.
  float bottom = std::numeric_limits<float>::max();
  for (const engine::ui::PlacedGlyph& glyph : label->Layout().glyphs)
    bottom = std::min(bottom, glyph.quad.y);
  // The trailing 1 makes this a point, so the matrix applies its translation as well as its scale.
  return (box->RootMatrix() * glm::vec3(0.0f, bottom, 1.0f)).y;
}

// The consent text stands clear of its buttons, by the same room on a phone as on a tablet.
TEST(ConsentDialog, TheTextKeepsItsRoomAboveTheButtonsOnEveryScreen) {
  constexpr float kRoom = 40.0f;  // canvas units
  float phoneGap = 0.0f;
  for (const char* name : {"android-1080", "iphone-notch", "android-tablet", "ipad"}) {
    SCOPED_TRACE(name);
    kittest::KitWorld world;
    engine::DeviceProfile::Find(name)->Start();
    Dialogs& dialog = world.host->Dialog();
    dialog.ShowConsent(false, [](bool) {});
    world.Frames(1);
    const float textBottom = TextBottom(Piece(dialog, "Card/Body"));
    const engine::ui::Rect accept = kittest::CanvasBox(Piece(dialog, "Card/Accept"));
    const engine::ui::Rect decline = kittest::CanvasBox(Piece(dialog, "Card/Decline"));
    const engine::ui::Rect card = kittest::CanvasBox(Piece(dialog, "Card"));
    // From the top edge of the accept button up to the text: ink ending at 300 over a button
    // topping out at 250 leaves 50, which clears the 40 required.
    const float gap = textBottom - accept.Max().y;
    EXPECT_GE(gap, kRoom);
    // Zero means no gap has been recorded yet. The first device sets the reference and the later
    // ones are held to it within 2 units.
    if (phoneGap == 0.0f) phoneGap = gap;
    EXPECT_NEAR(gap, phoneGap, 2.0f) << "as on the first phone";
    // Accept stands above decline, so the space runs from decline's top to accept's bottom.
    EXPECT_GE(accept.y - decline.Max().y, 20.0f) << "the buttons apart";
    EXPECT_GE(decline.y, card.y) << "inside the card";
    engine::DeviceProfile::Stop();
  }
}

}  // namespace
}  // namespace kits

/*
 * Drives the debug overlay in a test world: a key press shows its panel, published messages feed
 * its list of recent records, and labels vanish after a frame.
 */
#include <gtest/gtest.h>

#include "engine/rx/MessageBroker.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/support/UiWorld.h"

namespace engine::ui {
namespace {

struct ScoreChanged {
  int score = 0;
};

TEST(DebugOverlayTest, F1TogglesThePanelWhichListsTheLatestRecords) {
  test::UiWorld world;
  DebugOverlay* overlay = DebugOverlay::Current();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->Visible());
  world.Platform().PressKey(KeyCode::F1);
  world.Frames(1);
  EXPECT_TRUE(overlay->Visible());

  rx::MessageBroker broker;
  for (int i = 0; i < 20; ++i)
    broker.Publish(ScoreChanged{i});
  // Nothing connects this broker to the overlay, yet its messages must arrive. After 20 of them
  // the list holds kRecentRecords entries, each message under its type name without the namespace.
  ASSERT_EQ(overlay->RecentRecords().size(), DebugOverlay::kRecentRecords);
  EXPECT_EQ(overlay->RecentRecords().front(), "ScoreChanged");
  const auto lines = overlay->PanelLines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_NE(lines[1].find("ms per frame"), std::string::npos);
  EXPECT_EQ(lines[5], "scene Untitled");
}

TEST(DebugOverlayTest, LabelsLastOneFrame) {
  test::UiWorld world;
  DebugOverlay::Label({10, 10}, "fps 60");
  EXPECT_EQ(DebugOverlay::Current()->Labels().size(), 1u);
  world.Frames(1);
  EXPECT_TRUE(DebugOverlay::Current()->Labels().empty());
}

}  // namespace
}  // namespace engine::ui

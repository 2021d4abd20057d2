/*
 * Checks the text that coloured log lines are made of and the query for the UI object under the
 * pointer. The query goes through an installable raycaster function, so the pointer tests supply
 * their own hit lists and remove the function afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/util/Quill.h"

namespace {

using QuillLibrary::Quill;

TEST(Quill, ColouredLinesWriteEachChannelAsTwoHexDigits) {
  struct Row {
    engine::Color color;
    const char* expected;
  };
  const std::vector<Row> table = {
      {{1, 1, 1, 1}, "<color=#FFFFFF>Jump!</color>"},
      {{1, 0, 0, 1}, "<color=#FF0000>Jump!</color>"},
      // 0.5 * 255 = 127.5 is truncated to 127.
      {{0.5f, 0.25f, 0.05f, 1}, "<color=#7F3F0C>Jump!</color>"},
      {{2, -1, 0, 1}, "<color=#FF0000>Jump!</color>"},
  };
  // Channels outside 0 to 1 are clamped, so 2 gives FF and -1 gives 00. The fraction is cut off:
  // 0.25 * 255 = 63.75 becomes 63, or 3F. Alpha is not written.
  for (const Row& row : table)
    EXPECT_EQ(Quill::ColoredText("Jump!", row.color), row.expected);

  engine::Engine engine;
  engine::GameObject* skater = engine.ActiveScene()->CreateGameObject("Skater");
  engine::LogCapture log;
  Quill::Log("hello");
  // A context object puts its name before the line, outside the colour tag.
  Quill::Log("landed", engine::Color{0, 1, 0, 1}, skater);
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].Text(), "<color=#FFFFFF>hello</color>");
  EXPECT_EQ(log.Lines()[1].Text(), "Skater: <color=#00FF00>landed</color>");
  EXPECT_EQ(log.Lines()[1].level, engine::LogLevel::Info);
}

// The UI raycaster is the process's: a test that installs one takes it out again even when it
// fails half-way.
class QuillPointerTest : public ::testing::Test {
 protected:
  void TearDown() override { Quill::SetUIRaycaster(nullptr); }
};

TEST_F(QuillPointerTest, ThePointerIsOverTheTopMostObjectTheUIReports) {
  EXPECT_EQ(Quill::GetUIObjectUnderPointer(), nullptr);
  EXPECT_FALSE(Quill::IsPointerOverUIObject());
  engine::Engine engine;
  engine::GameObject* top = engine.ActiveScene()->CreateGameObject("Top");
  engine::GameObject* below = engine.ActiveScene()->CreateGameObject("Below");
  std::vector<engine::GameObject*> hits;
  // The function captures the list by reference, so changing `hits` later changes the answer
  // without installing it again.
  Quill::SetUIRaycaster([&] { return hits; });
  EXPECT_FALSE(Quill::IsPointerOverUIObject());
  hits = {top, below};
  EXPECT_EQ(Quill::GetUIObjectUnderPointer(), top);
  EXPECT_TRUE(Quill::IsPointerOverUIObject());
  Quill::SetUIRaycaster(nullptr);
  EXPECT_FALSE(Quill::IsPointerOverUIObject());
}

}  // namespace

/*
 * Checks the leaderboard from its names file to the rows on screen. Each test writes a names file
 * or leaves it out, then Open stores the player's data, loads a small scene and initialises the
 * board, which builds the static Entries list of rivals plus the player. Rivals get scores from
 * their place in the file: the first has 500 and each later one 100 more. A few row widgets are
 * bound to the entries in view, so tests ask RowShowing for an entry's widget, and it gives null
 * when none shows it.
 */
#include "game/ui/collections/Leaderboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsManager.h"
#include "game/testkit/GameTestKit.h"
#include "game/ui/collections/FlagsConfig.h"
#include "game/ui/collections/LBRow.h"

namespace {

using GameSystem::PrefsManager;
using Entry = Leaderboard::LeaderboardEntry;

// A table in a canvas of its own, with two flags and a default, over a names file the test
// writes (or leaves out).
class LeaderboardTest : public ::testing::Test {
 protected:
  // The sizes here feed the arithmetic of the tests: rows are 40 high and the list 400, so ten
  // rows fill it. The board takes 300 rivals. The default flag isn't among the two flags rivals
  // draw from, so a picture tells whether it was drawn or fell back to the default.
  LeaderboardTest() {
    content.WriteResource("Flags/Red", R"({"type": "Sprite", "fields": {"size": [12, 8]}})");
    content.WriteResource("Flags/Blue", R"({"type": "Sprite", "fields": {"size": [12, 8]}})");
    content.WriteResource("Flags/Plain", R"({"type": "Sprite", "fields": {"size": [12, 8]}})");
    content.WriteResource("Configs/TestFlags", R"({"type": "FlagsConfig", "fields": {
      "defaultFlag": "Flags/Plain", "flagSprites": ["Flags/Red", "Flags/Blue"]}})");
    content.WriteResource("Row", R"({"name": "Row", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [600, 40]}},
      {"type": "LBRow", "fields": {"txtRank": "rank", "txtName": "name", "txtScore": "score",
                                   "flag": "flag", "playerRowIndicator": "you"}}],
      "children": [
        {"name": "Rank", "id": "rank", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Name", "id": "name", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Score", "id": "score", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Flag", "id": "flag", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "You", "id": "you", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})");
    content.WriteScene("Board", R"({"objects": [{"name": "Canvas", "components": [
      {"type": "RectTransform"}, {"type": "Canvas", "fields": {"referenceResolution": [1080, 1920]}}],
      "children": [{"name": "Board", "components": [{"type": "RectTransform"},
        {"type": "Leaderboard", "fields": {"rowTemplate": "Row", "flagsConfig": "Configs/TestFlags",
          "rowsContainer": "rows", "scrollRect": "scroll", "numberOfRows": 300}}],
        "children": [{"name": "List", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [600, 400]}},
          {"type": "ScrollRect", "id": "scroll", "fields": {"content": "rowsRect", "movementType": "Unrestricted"}}],
          "children": [{"name": "Rows", "id": "rows", "components": [
            {"type": "RectTransform", "id": "rowsRect", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1]}},
            {"type": "VerticalLayoutGroup", "fields": {"fitContent": true}}]}]}]}]}]})");
    GameEvents::Init();
  }

  // Binary mode keeps the bytes as given, since a text stream on Windows would turn each line feed
  // into a carriage return and line feed. Opening the file again replaces the earlier text.
  void WriteNames(const std::string& text) {
    std::ofstream(content.Dir() / "Resources" / "Names.txt", std::ios::binary) << text;
  }
  // Leaves no break after the last name, because a trailing one would add a rival with an empty
  // name.
  static std::string Numbered(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
      text += (i > 1 ? "\n" : "") + std::string("Rival ") + std::to_string(i);
    return text;
  }

  // Loads the scene and brings the table up as the game manager would.
  Leaderboard& Open(const std::string& playerName, int earnings, const std::string& flag = "") {
    // Name, earnings and flag have to be stored before the scene loads and Init runs, as the board
    // builds its entries from them.
    world.Store().SetString("PlayerName", playerName);
    PrefsManager::SetCareerEarnings(earnings);
    world.Store().SetString("Flag", flag);
    engine::Scene* scene = world.Enter("Board");
    Leaderboard* board = scene->FindObjectOfType<Leaderboard>(true);
    board->Init();
    return *board;
  }

  // Passes true to include inactive rows, so the counts cover rows that are switched off as well.
  std::vector<LBRow*> Rows(Leaderboard& board) {
    std::vector<LBRow*> rows;
    for (LBRow* row : board.gameObject()->GetComponentsInChildren<LBRow>(true))
      rows.push_back(row);
    return rows;
  }

  // Declared before the world so that it is built first and destroyed last; the content folder
  // outlives the engine that loads from it.
  gametest::TempContent content;
  gametest::GameWorld world;
  engine::LogCapture log;
};

TEST(LeaderboardNames, LinesSplitAtLineFeedsWithEveryCarriageReturnDropped) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  };
  // A carriage return disappears even inside a name, so "An\ra\rBo" becomes "AnaBo". Spaces stay.
  // Text after the last line feed always counts as a line, so a trailing break, or an empty file,
  // yields one empty name.
  const std::vector<Case> cases = {
      {"Ana\nBo", {"Ana", "Bo"}},       {"Ana\r\nBo\r\n", {"Ana", "Bo", ""}},
      {"Ana\n\nBo", {"Ana", "", "Bo"}}, {"An\ra\rBo\r\n", {"AnaBo", ""}},
      {" Ana \n", {" Ana ", ""}},       {"", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Leaderboard::SplitNames(c.text), c.names);
  }
}

TEST_F(LeaderboardTest, InventedScoresClimbByFileOrderAndTiesRankThePlayerBelow) {
  struct Case {
    int earnings;
    int playerRank;
  };
  WriteNames(Numbered(305));
  // Rival n scores 400 + 100n, so rival 300 has 30400. Earning exactly that puts the player
  // second, one more puts them first. With 15000 the player ties rival 146: 154 rivals score more
  // and the tied one also ranks above, which gives 156.
  for (const Case& c : {Case{0, 301}, Case{30400, 2}, Case{30401, 1}, Case{15000, 156}}) {
    SCOPED_TRACE(c.earnings);
    Leaderboard& board = Open("Me", c.earnings);
    // The file has 305 names but the scene asks for 300 rivals, so the last five are unused and
    // the player makes 301.
    ASSERT_EQ(Leaderboard::Entries.size(), 301u);
    EXPECT_EQ(board.PlayerRow()->Rank, c.playerRank);
    EXPECT_EQ(Leaderboard::Entries[static_cast<size_t>(c.playerRank - 1)], board.PlayerRow());
    // The best rival moves to index 1 when the player holds the top. In the same way, the weakest
    // rival below is at index 299 when the player comes last.
    const Entry& top = *Leaderboard::Entries[c.playerRank == 1 ? 1 : 0];
    EXPECT_EQ(top.Name, "Rival 300");
    EXPECT_EQ(top.Score, 30400);
    const Entry& last = *Leaderboard::Entries[c.playerRank == 301 ? 299 : 300];
    EXPECT_EQ(last.Name, "Rival 1");
    EXPECT_EQ(last.Score, 500);
    for (size_t i = 0; i < Leaderboard::Entries.size(); ++i)
      EXPECT_EQ(Leaderboard::Entries[i]->Rank, static_cast<int>(i) + 1);
    // Ten rows fill the list, so 13 leaves space for a few beyond the visible ones while still
    // ruling out one widget per entry.
    EXPECT_LE(Rows(board).size(), 13u) << "a screenful of rows and the player's, not one per entry";
    ASSERT_NE(board.RowShowing(0), nullptr);
    EXPECT_EQ(board.RowShowing(0)->txtName->text, Leaderboard::Entries[0]->Name);
  }
}

TEST_F(LeaderboardTest, WindowsLineEndingsAndATrailingBreakGiveAnEmptyRival) {
  WriteNames("Ana\r\nBo\r\n");
  Leaderboard& board = Open("Me", 0);
  ASSERT_EQ(Leaderboard::Entries.size(), 4u);
  // The empty name after the last break is the third line, so it scores 700 and leads Bo with 600
  // and Ana with 500.
  EXPECT_EQ(Leaderboard::Entries[0]->Name, "");
  EXPECT_EQ(Leaderboard::Entries[0]->Score, 700);
  EXPECT_EQ(Leaderboard::Entries[1]->Name, "Bo");
  EXPECT_EQ(Leaderboard::Entries[2]->Name, "Ana");
  EXPECT_EQ(board.RowShowing(0)->txtName->text, "");
  EXPECT_EQ(board.RowShowing(1)->txtScore->text, "600");
}

TEST_F(LeaderboardTest, AMissingNamesFileLeavesOnlyThePlayerAndSaysSo) {
  // No names file was written, so the board logs one error and still builds an entry and a row for
  // the player.
  Leaderboard& board = Open("Me", 40);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error),
            std::vector<std::string>{"Canvas/Board (Leaderboard): Names.txt Dataset not found!"});
  ASSERT_EQ(Leaderboard::Entries.size(), 1u);
  EXPECT_EQ(board.PlayerRow()->Rank, 1);
  EXPECT_EQ(board.PlayerRowUI()->txtName->text, "Me");
  EXPECT_EQ(board.PlayerRowUI()->txtScore->text, "40");
}

TEST_F(LeaderboardTest, ThePlayersRowShowsTheStoredFlagOrTheDefault) {
  struct Case {
    std::string stored;
    const char* shown;  // nullptr: no picture
  };
  WriteNames("Ana\nBo");
  // Only an empty stored flag falls back to the default. A stored name that matches no flag leaves
  // the image without a sprite.
  for (const Case& c : {Case{"", "Plain"}, Case{"Blue", "Blue"}, Case{"Gone", nullptr}}) {
    SCOPED_TRACE(c.stored);
    Leaderboard& board = Open("Me", 0, c.stored);
    const engine::ui::Image& flag = *board.PlayerRowUI()->flag;
    if (c.shown == nullptr) {
      EXPECT_FALSE(flag.sprite);
    } else {
      ASSERT_TRUE(flag.sprite);
      EXPECT_EQ(FlagsConfig::AssetName(*flag.sprite), c.shown);
    }
    for (LBRow* row : Rows(board)) {
      if (row == board.PlayerRowUI()) continue;
      ASSERT_TRUE(row->flag->sprite) << "invented rows draw one of the flags";
      EXPECT_NE(FlagsConfig::AssetName(*row->flag->sprite), "Plain");
      EXPECT_FALSE(row->playerRowIndicator->gameObject()->ActiveSelf());
    }
    EXPECT_TRUE(board.PlayerRowUI()->playerRowIndicator->gameObject()->ActiveSelf());
  }
}

TEST_F(LeaderboardTest, ARivalWithThePlayersNameIsMarkedTooAndThePlayerIsTheLowerRow) {
  // The rival Me scores 500 and Bo 600, while the player has 0, so the order is Bo, the rival, the
  // player. Matching goes by name: the rival also gets the indicator and the player's stored flag.
  WriteNames("Me\nBo");
  Leaderboard& board = Open("Me", 0, "Red");
  ASSERT_EQ(Rows(board).size(), 3u);
  EXPECT_EQ(board.PlayerRowUI(), board.RowShowing(2));
  EXPECT_TRUE(board.RowShowing(1)->playerRowIndicator->gameObject()->ActiveSelf());
  EXPECT_EQ(FlagsConfig::AssetName(*board.RowShowing(1)->flag->sprite), "Red");
  EXPECT_FALSE(board.RowShowing(0)->playerRowIndicator->gameObject()->ActiveSelf());
}

TEST_F(LeaderboardTest, ARenameShowsOneFrameLaterWithoutMovingTheRow) {
  WriteNames("Ana\nBo");
  // With 650 the player leads Bo at 600 and Ana at 500, so the rename has to keep rank 1 and the
  // same row widget.
  Leaderboard& board = Open("Me", 650);
  LBRow* row = board.PlayerRowUI();
  GameEvents::Publish(GameEvents::PlayerNameChanged{"Zed"});
  // Checked straight after publishing: the label still shows the old name until frames have run.
  EXPECT_EQ(row->txtName->text, "Me");
  world.engine.RunFrames(2);
  EXPECT_EQ(row->txtName->text, "Zed");
  EXPECT_EQ(board.PlayerRow()->Name, "Zed");
  EXPECT_EQ(board.PlayerRowUI(), row);
  EXPECT_EQ(board.PlayerRow()->Rank, 1);
}

TEST_F(LeaderboardTest, ShowReSortsOnlyAfterNewEarnings) {
  WriteNames(Numbered(10));
  Leaderboard& board = Open("Me", 0);
  EXPECT_EQ(board.PlayerRow()->Rank, 11);
  LBRow* before = board.PlayerRowUI();
  board.Show();
  EXPECT_EQ(board.PlayerRowUI(), before) << "no new earnings: no rebuild";
  // Rival 6 has 1000 and rival 7 has 1100, so four rivals stay above 1050 and the player takes
  // rank 5, index 4. Rival 1 drops to the last index, 10.
  PrefsManager::SetCareerEarnings(1050);
  board.Show();
  EXPECT_EQ(board.PlayerRow()->Rank, 5);
  EXPECT_EQ(board.RowShowing(4)->txtName->text, "Me");
  EXPECT_EQ(board.RowShowing(10)->txtName->text, "Rival 1");
  EXPECT_TRUE(board.RowShowing(4)->playerRowIndicator->gameObject()->ActiveSelf());
}

// A handful of rows follow the scrolling: each shows the entry whose slot it sits at, an entry
// keeps the flag it drew while it is out of view, and the player's row is never shown twice.
TEST_F(LeaderboardTest, ScrollingBindsTheFewRowsToTheEntriesInView) {
  WriteNames(Numbered(305));
  Leaderboard& board = Open("Me", 15000, "Blue");  // rank 156 of 301
  const size_t player = 155;
  // Without this wait the glide could still be moving the list and overwrite the positions set
  // below.
  world.engine.RunFrames(60);  // the opening glide to the player ends
  const size_t rowCount = Rows(board).size();
  // Maps the row's top edge from its own rectangle into the container's space. The container's
  // pivot is at its top and y grows upward, so entry i belongs at -40i.
  const auto topOf = [](const LBRow& row) {
    const auto& box = *row.gameObject()->GetComponent<engine::ui::RectTransform>();
    return engine::ui::Affine::Apply(box.LocalMatrix(), {0.0f, box.rect().y + box.rect().height}).y;
  };
  struct Case {
    float position;
    size_t shown;   // an entry that must be in view
    size_t hidden;  // one that must not
  };
  std::vector<const engine::ui::Sprite*> flagsAtTop;
  // Position 1 is the top and 0 the bottom. The content is 301 * 40 = 12040 high and can scroll
  // 12040 - 400 = 11640. The third case scrolls 150 rows, 6000 units, so entries 150 to 159 fill
  // the list and 160, starting at its lower edge, must already be bound.
  for (const Case& c :
       {Case{1.0f, 5, 160}, Case{0.0f, 300, 5},
        Case{1.0f - 150.0f * 40 / (301 * 40 - 400), 160, 300}, Case{1.0f, 5, 160}}) {
    SCOPED_TRACE(c.position);
    board.ScrollRect()->SetVerticalNormalizedPosition(c.position);
    world.engine.RunFrames(1);
    EXPECT_EQ(Rows(board).size(), rowCount) << "no rows are added as the list scrolls";
    const LBRow* row = board.RowShowing(c.shown);
    ASSERT_NE(row, nullptr);
    const Entry& entry = *Leaderboard::Entries[c.shown];
    EXPECT_EQ(row->txtName->text, entry.Name);
    EXPECT_EQ(row->txtRank->text, std::to_string(c.shown + 1));
    EXPECT_EQ(row->txtScore->text, std::to_string(entry.Score));
    EXPECT_FLOAT_EQ(topOf(*row), -40.0f * static_cast<float>(c.shown)) << "at the entry's slot";
    EXPECT_EQ(board.RowShowing(c.hidden), nullptr);
    int showingMe = 0;
    // Rivals are all called "Rival n", so an active row reading "Me" can only be the player's.
    for (LBRow* each : Rows(board))
      showingMe += each->gameObject()->ActiveSelf() && each->txtName->text == "Me";
    EXPECT_EQ(showingMe, 1);
    // Holds at every position: the player's row stays bound to its entry and at its slot, even
    // when that slot is out of view.
    EXPECT_EQ(board.RowShowing(player), board.PlayerRowUI());
    EXPECT_EQ(FlagsConfig::AssetName(*board.PlayerRowUI()->flag->sprite), "Blue");
    EXPECT_FLOAT_EQ(topOf(*board.PlayerRowUI()), -40.0f * static_cast<float>(player));
    // The same entries at the top show the flags they drew before the list went away.
    for (size_t i = 0; c.position == 1.0f && i < 12; ++i) {
      ASSERT_NE(board.RowShowing(i), nullptr);
      const engine::ui::Sprite* flag = board.RowShowing(i)->flag->sprite.Get();
      // The first case fills the list with twelve sprites; the last one, back at the top, compares
      // against them by pointer.
      if (flagsAtTop.size() < 12) {
        flagsAtTop.push_back(flag);
      } else {
        EXPECT_EQ(flag, flagsAtTop[i]) << "entry " << i;
      }
    }
  }
}

TEST_F(LeaderboardTest, TheListGlidesToThreeRowsBelowThePlayer) {
  struct Case {
    int rank;
    size_t entries;
    float target;
  };
  // The target is 1 - (rank + 3) / entries, not clamped. Rank 7 of 20 gives 1 - 10/20 = 0.5, and
  // the last of 301 gives -3/301, just past the bottom.
  for (const Case& c : {Case{301, 301, -3.0f / 301.0f}, Case{1, 301, 1.0f - 4.0f / 301.0f},
                        Case{1, 1, -3.0f}, Case{7, 20, 0.5f}}) {
    EXPECT_NEAR(Leaderboard::ScrollTarget(c.rank, c.entries), c.target, 1e-6f);
  }
  WriteNames(Numbered(40));
  Leaderboard& board = Open("Me", 2550);  // between rivals 21 and 22: rank 20 of 41
  ASSERT_EQ(board.PlayerRow()->Rank, 20);
  world.engine.RunFrames(2);  // the layout sizes the list
  // Starts the glide from a known place, so the halfway value can be worked out.
  board.ScrollRect()->SetVerticalNormalizedPosition(1.0f);
  board.ScrollToPlayer();
  const float target = Leaderboard::ScrollTarget(20, 41);
  // The target for rank 20 of 41 is 1 - 23/41, about 0.44, so halfway from 1 is about 0.72. The 30
  // frames after that bring the total to 0.9 s, beyond the 0.8 s the glide takes.
  world.engine.RunFrames(24);  // 0.4 s: half way, linearly
  EXPECT_NEAR(board.ScrollRect()->VerticalNormalizedPosition(), 1.0f - (1.0f - target) / 2, 0.03f);
  world.engine.RunFrames(30);
  EXPECT_NEAR(board.ScrollRect()->VerticalNormalizedPosition(), target, 1e-3f);
}

}  // namespace

#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvents.h"
#include "game/core/ILifeCycle.h"

namespace engine {
class Template;
class Transform;
template <typename T>
class TypeBuilder;
}  // namespace engine
namespace engine::ui {
class RectTransform;
class ScrollRect;
class Sprite;
}  // namespace engine::ui

class FlagsConfig;
class LBRow;

// The ranking table. There is no server: rivals are invented from the shipped "Names" list
// with fixed scores, and the player's row carries the career earnings, so the player climbs as
// the earnings grow. The whole table is rebuilt at every scene start.
//
// Only the rows in view exist: a handful of row widgets are placed at their entries' slots and
// bound again as the list scrolls, plus one that always shows the player, so a 300-entry table
// costs a screenful of rows to build and to lay out. The container's VerticalLayoutGroup, when
// it has one, gives the list its padding and spacing; the table places the rows itself and
// switches the group off.
class Leaderboard : public engine::Component, public ILifeCycle {
 public:
  static constexpr std::string_view kNamesAsset = "Names";
  static constexpr std::string_view kNamesMissing = "Names.txt Dataset not found!";
  static constexpr int kFirstScore = 500;
  static constexpr int kScoreStep = 100;
  static constexpr float kScrollSeconds = 0.8f;

  struct LeaderboardEntry {
    int Rank = 0;
    std::string Name;
    int Score = 0;
  };

  engine::Ref<engine::Template> rowTemplate;
  engine::Ref<FlagsConfig> flagsConfig;
  engine::Ref<engine::Transform> rowsContainer;
  engine::Ref<engine::ui::ScrollRect> scrollRect;
  int numberOfRows = 300;

  // One list for the whole program; sorted by descending score after every update.
  static std::vector<std::shared_ptr<LeaderboardEntry>> Entries;

  engine::ui::ScrollRect* ScrollRect() const { return scrollRect.Get(); }
  const std::shared_ptr<LeaderboardEntry>& PlayerRow() const { return playerRow; }
  LBRow* PlayerRowUI() const { return playerRowUI.Get(); }
  bool LeaderboardCreated() const { return leaderboardCreated; }
  // The row widget showing the entry at that position of Entries, or nullptr while it is out
  // of view.
  LBRow* RowShowing(size_t index) const;

  void Init() override;
  void Discard() override {}
  void OnDestroy() override;
  void Show();
  void ScrollToPlayer();
  void UpdateLeaderboardUI();
  void OnUpdatePlayerName(const GameEvents::PlayerNameChanged& evnt);

  // Where ScrollToPlayer heads: the player's rank and three rows of margin, as a share of the
  // list from the top. Not clamped: near the bottom the list springs back from past its end.
  static float ScrollTarget(int playerRank, size_t entryCount);
  // The names of a names file: split at line feeds, carriage returns dropped wherever they are.
  static std::vector<std::string> SplitNames(std::string_view text);

  static void Describe(engine::TypeBuilder<Leaderboard>& type);

 private:
  void GenerateNewLeaderboard();
  std::vector<std::string> ReadNamesFromFile() const;
  std::shared_ptr<LeaderboardEntry> InsertPlayerRow();
  void UpdateEntries();
  // Fills the row with the entry at that position and puts it at the entry's slot.
  void UpdateRow(LBRow& row, size_t index);
  void UpdateRowsView();
  void RebuildRows();

  // What a rebuild drew for one entry, so that a row bound to it again shows the same.
  struct Look {
    engine::Ref<engine::ui::Sprite> flag;
    bool marked = false;  // the name was the player's: indicator and chosen flag
  };
  static constexpr size_t kNone = static_cast<size_t>(-1);

  LBRow& NewRow();
  void TakeOverLayout();
  // Binds the window rows to the entries in view; all of them when `force`.
  void BindWindow(bool force);
  size_t RowsInView() const;

  bool leaderboardCreated = false;
  std::shared_ptr<LeaderboardEntry> playerRow;
  engine::Ref<LBRow> playerRowUI;
  engine::tween::Tween scrollTween;

  std::vector<Look> looks_;                 // per entry of Entries
  size_t playerIndex_ = kNone;              // the entry playerRowUI shows
  std::vector<engine::Ref<LBRow>> window_;  // the rows that follow the scrolling
  std::vector<size_t> windowShows_;         // the entry each of them shows
  size_t windowFirst_ = kNone;              // the first entry in view when last bound
  glm::vec4 padding_{0.0f};                 // left, right, top, bottom
  float spacing_ = 0.0f;
  float rowHeight_ = 0.0f;
  uint64_t scrollListener_ = 0;
  std::vector<size_t> showScratch_;  // kept between scrolls, so that a scroll allocates nothing
  std::vector<bool> keptScratch_;
};

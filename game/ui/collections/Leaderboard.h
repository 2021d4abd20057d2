#pragma once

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
class ScrollRect;
}

class FlagsConfig;
class LBRow;

// The ranking table. There is no server: rivals are invented from the shipped "Names" list
// with fixed scores, and the player's row carries the career earnings, so the player climbs as
// the earnings grow. The whole table is rebuilt at every scene start.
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

  void Init() override;
  void Discard() override {}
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
  LBRow* UpdateRow(const LeaderboardEntry& entry, size_t index);
  void UpdateRowsView();
  void RebuildRows();

  bool leaderboardCreated = false;
  std::shared_ptr<LeaderboardEntry> playerRow;
  engine::Ref<LBRow> playerRowUI;
  engine::tween::Tween scrollTween;
};

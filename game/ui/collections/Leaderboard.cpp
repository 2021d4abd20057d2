/*
 * Builds the ranking from a names list and the player's saved earnings, then shows it through a
 * small set of reused rows. A refresh sorts and ranks the entries first and rebuilds the rows
 * afterwards, because the rebuild stores a flag and a mark for each position in the sorted list.
 * Scrolling then only rebinds rows from that stored state, so a new sort must be followed by a
 * rebuild.
 */
#include "game/ui/collections/Leaderboard.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/Template.h"
#include "engine/serial/TextResource.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/core/PrefsManager.h"
#include "game/ui/collections/FlagsConfig.h"
#include "game/ui/collections/LBRow.h"
#include "game/util/Collections.h"

using GameSystem::PrefsManager;

std::vector<std::shared_ptr<Leaderboard::LeaderboardEntry>> Leaderboard::Entries;

void Leaderboard::Describe(engine::TypeBuilder<Leaderboard>& type) {
  type.Field("rowTemplate", &Leaderboard::rowTemplate);
  type.Field("flagsConfig", &Leaderboard::flagsConfig);
  type.Field("rowsContainer", &Leaderboard::rowsContainer);
  type.Field("scrollRect", &Leaderboard::scrollRect);
  type.Field("numberOfRows", &Leaderboard::numberOfRows);
}

// Generation comes first because it creates the player's entry, which the update then refreshes
// and sorts into place.
void Leaderboard::Init() {
  GenerateNewLeaderboard();
  UpdateEntries();
  RebuildRows();
  GameEvents::Receive<GameEvents::PlayerNameChanged>()
      .DelayFrame(1)
      .Subscribe([this](const GameEvents::PlayerNameChanged& evnt) { OnUpdatePlayerName(evnt); })
      .AddTo(*gameObject());
}

void Leaderboard::Show() {
  if (leaderboardCreated) ScrollToPlayer();
  if (playerRow && playerRow->Score != PrefsManager::CareerEarnings()) {
    UpdateEntries();
    RebuildRows();
  }
  engine::tween::PunchScale(*transform(), glm::vec3(0.15f), 0.2f, 10, 1.0f).SetLink(*gameObject());
}

float Leaderboard::ScrollTarget(int playerRank, size_t entryCount) {
  // Rank 10 of 100 gives 1 - 13/100 = 0.87, and rank 99 gives -0.02. An entry count of zero would
  // divide by zero, which ScrollToPlayer rules out by returning early on an empty list.
  return 1.0f - static_cast<float>(playerRank + 3) / static_cast<float>(entryCount);
}

void Leaderboard::ScrollToPlayer() {
  if (!scrollRect || !playerRow || Entries.empty()) return;
  scrollTween.Kill();
  scrollTween = engine::ui::UiTweens::VerticalNormalizedPosition(
                    *scrollRect, ScrollTarget(playerRow->Rank, Entries.size()), kScrollSeconds)
                    .SetEase(engine::tween::Ease::Linear)
                    .SetLink(*gameObject());
}

void Leaderboard::UpdateLeaderboardUI() {
  UpdateEntries();
  RebuildRows();
}

// A name does not affect the order, so the entry and its row are changed in place without a sort
// or a rebuild.
void Leaderboard::OnUpdatePlayerName(const GameEvents::PlayerNameChanged& evnt) {
  if (playerRowUI && playerRowUI->txtName) playerRowUI->txtName->text = evnt.NewName;
  if (playerRow) playerRow->Name = evnt.NewName;
}

std::vector<std::string> Leaderboard::SplitNames(std::string_view text) {
  std::vector<std::string> names;
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      names.push_back(std::move(line));
      line.clear();
    } else if (c != '\r') {
      line.push_back(c);
    }
  }
  // The last piece is added even when empty: "A\nB\n" gives "A", "B" and an empty name, and an
  // empty text gives one empty name.
  names.push_back(std::move(line));
  return names;
}

std::vector<std::string> Leaderboard::ReadNamesFromFile() const {
  const std::optional<std::string> text = engine::LoadTextResource(kNamesAsset);
  if (!text) {
    engine::Log::Error(std::string(kNamesMissing), this);
    return {};
  }
  return SplitNames(*text);
}

void Leaderboard::GenerateNewLeaderboard() {
  // The list is static and outlives the component, so entries of an earlier table must go first.
  Entries.clear();
  std::vector<std::string> names = ReadNamesFromFile();
  // The cap counts names only, and a negative one acts as zero; the player comes on top, so 300
  // names make 301 entries.
  if (names.size() > static_cast<size_t>(std::max(numberOfRows, 0)))
    names.resize(static_cast<size_t>(std::max(numberOfRows, 0)));
  int score = kFirstScore;
  for (std::string& name : names) {
    Entries.push_back(
        std::make_shared<LeaderboardEntry>(LeaderboardEntry{0, std::move(name), score}));
    // Scores rise down the file: the first name gets 500, the second 600 and the 300th 30400, so
    // later names rank higher.
    score += kScoreStep;
  }
  playerRow = InsertPlayerRow();
}

std::shared_ptr<Leaderboard::LeaderboardEntry> Leaderboard::InsertPlayerRow() {
  auto entry = std::make_shared<LeaderboardEntry>(
      LeaderboardEntry{0, PrefsManager::PlayerName(), PrefsManager::CareerEarnings()});
  // The list and playerRow share this one entry, so updates through playerRow reach the table
  // wherever sorting moves it.
  Entries.push_back(entry);
  return entry;
}

void Leaderboard::UpdateEntries() {
  if (playerRow) {
    playerRow->Name = PrefsManager::PlayerName();
    playerRow->Score = PrefsManager::CareerEarnings();
  }
  // Stable, so a player who only ties an invented score stays below it.
  std::stable_sort(Entries.begin(), Entries.end(),
                   [](const auto& a, const auto& b) { return a->Score > b->Score; });
  for (size_t i = 0; i < Entries.size(); ++i)
    Entries[i]->Rank = static_cast<int>(i) + 1;
}

void Leaderboard::OnDestroy() {
  // The listener captures this component, so it must not stay on a scroll rect that outlives it.
  if (scrollListener_ != 0 && scrollRect)
    scrollRect->onValueChanged.RemoveListener(scrollListener_);
  scrollListener_ = 0;
}

LBRow* Leaderboard::RowShowing(size_t index) const {
  // kNone also marks idle window rows and a missing player, so without this check it could match
  // one of them.
  if (index == kNone) return nullptr;
  if (index == playerIndex_) return playerRowUI.Get();
  for (size_t i = 0; i < window_.size(); ++i) {
    if (windowShows_[i] == index) return window_[i].Get();
  }
  return nullptr;
}

LBRow& Leaderboard::NewRow() {
  if (!rowTemplate) throw std::runtime_error(TypeName() + ": rowTemplate is not set");
  engine::GameObject* object = engine::Instantiate(*rowTemplate, rowsContainer.Get());
  LBRow* row = object != nullptr ? object->GetComponent<LBRow>() : nullptr;
  if (row == nullptr) throw std::runtime_error(TypeName() + ": the row template has no LBRow");
  // Measured only until a height is known; the slots, the content height and the number of window
  // rows all build on it.
  if (rowHeight_ <= 0.0f) {
    if (const auto* box = object->GetComponent<engine::ui::RectTransform>())
      rowHeight_ = box->rect().height;
  }
  return *row;
}

void Leaderboard::TakeOverLayout() {
  auto* group = rowsContainer->gameObject()->GetComponent<engine::ui::VerticalLayoutGroup>();
  if (group == nullptr) return;
  padding_ = group->padding;
  spacing_ = group->spacing;
  // Left on, the group would move the rows away from the slots UpdateRow gives them.
  if (group->Enabled()) group->SetEnabled(false);
}

size_t Leaderboard::RowsInView() const {
  const float step = rowHeight_ + spacing_;
  const engine::ui::RectTransform* view =
      scrollRect ? (scrollRect->viewport
                        ? scrollRect->viewport.Get()
                        : scrollRect->gameObject()->GetComponent<engine::ui::RectTransform>())
                 : nullptr;
  // With a view 500 high, rows 80 high and spacing 10, floor(500 / 90) + 2 gives 7 rows. Without a
  // view or a step, one row is the fallback.
  if (view == nullptr || step <= 0.0f) return 1;
  // A partly shown row at either edge, and one more so a fast scroll shows no gap.
  return static_cast<size_t>(std::max(0.0f, std::floor(view->rect().height / step))) + 2;
}

void Leaderboard::UpdateRow(LBRow& row, size_t index) {
  const LeaderboardEntry& entry = *Entries[index];
  const Look& look = looks_[index];
  if (row.txtName) row.txtName->text = entry.Name;
  if (row.txtRank) row.txtRank->text = std::to_string(entry.Rank);
  if (row.txtScore) row.txtScore->text = std::to_string(entry.Score);
  if (row.flag) row.flag->sprite = look.flag.Get();
  if (row.playerRowIndicator && row.playerRowIndicator->gameObject()->ActiveSelf() != look.marked)
    row.playerRowIndicator->gameObject()->SetActive(look.marked);

  // At the entry's slot, across the list inside its padding, as the list's layout would.
  auto* box = row.gameObject()->GetComponent<engine::ui::RectTransform>();
  if (box == nullptr) return;
  // The anchors stretch the row across the container, so its width is given as the padding to take
  // off. Padding 10 left and 20 right with pivot 0.5 gives x = 10 - 30 * 0.5 = -5. Position 2 with
  // top padding 5, height 80, spacing 10 and pivot 0.5 gives y = -5 - 180 - 40 = -225.
  const float across = padding_.x + padding_.y;
  box->anchorMin = {0.0f, 1.0f};
  box->anchorMax = {1.0f, 1.0f};
  box->sizeDelta = {-across, rowHeight_};
  box->anchoredPosition = {padding_.x - across * box->pivot.x,
                           -padding_.z - static_cast<float>(index) * (rowHeight_ + spacing_) -
                               rowHeight_ * (1.0f - box->pivot.y)};
}

void Leaderboard::BindWindow(bool force) {
  const size_t count = Entries.size();
  // Stored looks of another length belong to an older list, so nothing is bound until a rebuild
  // has refreshed them.
  if (looks_.size() != count || !rowsContainer) return;
  const size_t others = count - (playerIndex_ == kNone ? 0 : 1);
  const size_t wanted = std::min(others, RowsInView());
  while (window_.size() < wanted) {
    window_.emplace_back(&NewRow());
    windowShows_.push_back(kNone);
    // New rows show nothing yet, so the early return below must not skip them.
    force = true;
  }
  // The first entry whose slot reaches into the view.
  const float step = rowHeight_ + spacing_;
  const float scrolled = scrollRect ? scrollRect->Offset() - padding_.z : 0.0f;
  size_t first = 0;
  // Step 90, offset 200 and top padding 10 give 190 / 90, so position 2 comes first.
  if (step > 0.0f && scrolled > 0.0f)
    first = std::min(count, static_cast<size_t>(std::floor(scrolled / step)));
  if (!force && first == windowFirst_) return;
  windowFirst_ = first;

  // The entries to show: from the first on, the player's own row aside, and from above it when
  // the list ends first.
  std::vector<size_t>& shows = showScratch_;
  shows.clear();
  for (size_t i = first; i < count && shows.size() < wanted; ++i) {
    if (i != playerIndex_) shows.push_back(i);
  }
  // With 10 entries, 5 rows wanted, first at 7 and the player at 9, the loop above gives 7 and 8
  // and this one adds 6, 5 and 4. The test runs before the decrement, so position 0 is included
  // and the unsigned index is not used after wrapping.
  for (size_t i = first; i-- > 0 && shows.size() < wanted;) {
    if (i != playerIndex_) shows.push_back(i);
  }
  // Rows that already show one of them keep it; the others take what is left.
  std::vector<bool>& kept = keptScratch_;
  kept.assign(window_.size(), false);
  for (size_t r = 0; r < window_.size(); ++r) {
    // When forced, the same position may now hold another entry, so no row keeps its content.
    if (force) break;
    const auto at = std::find(shows.begin(), shows.end(), windowShows_[r]);
    if (at == shows.end()) continue;
    kept[r] = true;
    *at = kNone;
  }
  size_t next = 0;
  for (size_t r = 0; r < window_.size(); ++r) {
    if (kept[r]) continue;
    while (next < shows.size() && shows[next] == kNone)
      ++next;
    LBRow* row = window_[r].Get();
    if (row == nullptr) continue;
    // Rows left over once the entries run out are hidden and kept for later.
    if (next == shows.size()) {
      windowShows_[r] = kNone;
      if (row->gameObject()->ActiveSelf()) row->gameObject()->SetActive(false);
      continue;
    }
    windowShows_[r] = shows[next++];
    if (!row->gameObject()->ActiveSelf()) row->gameObject()->SetActive(true);
    UpdateRow(*row, windowShows_[r]);
  }
}

void Leaderboard::UpdateRowsView() {
  if (!rowsContainer) throw std::runtime_error(TypeName() + ": rowsContainer is not set");
  if (!flagsConfig) throw std::runtime_error(TypeName() + ": flagsConfig is not set");
  // Off while the rows are rewritten, so that layout runs once for all of them.
  rowsContainer->gameObject()->SetActive(false);
  TakeOverLayout();
  const std::string playerName = PrefsManager::PlayerName();
  const std::string storedFlag = PrefsManager::Flag();
  // Every entry draws its flag, in table order, whether or not it is in view.
  looks_.resize(Entries.size());
  playerIndex_ = kNone;
  for (size_t i = 0; i < Entries.size(); ++i) {
    Look& look = looks_[i];
    look.flag = QuillLibrary::Collections::RandomItem(flagsConfig->flagSprites);
    look.marked = Entries[i]->Name == playerName;
    if (!look.marked) continue;
    look.flag = flagsConfig->ChosenFlag(storedFlag);
    playerIndex_ = i;
  }
  // The player's row comes before the window: making it measures the row height that the content
  // size and the window need.
  if (playerIndex_ != kNone) {
    if (!playerRowUI) playerRowUI = &NewRow();
    if (!playerRowUI->gameObject()->ActiveSelf()) playerRowUI->gameObject()->SetActive(true);
    UpdateRow(*playerRowUI, playerIndex_);
  } else if (playerRowUI) {
    playerRowUI->gameObject()->SetActive(false);
  }
  if (rowHeight_ <= 0.0f) {  // measured from the first window row when no player is shown
    window_.emplace_back(&NewRow());
    windowShows_.push_back(kNone);
  }
  // The content holds every entry's slot, so the list scrolls as far as the table reaches.
  if (auto* content = rowsContainer->gameObject()->GetComponent<engine::ui::RectTransform>()) {
    const auto count = static_cast<float>(Entries.size());
    // 301 entries of height 80 with spacing 10 and 20 of vertical padding give 20 + 24080 + 3000 =
    // 27100. The max keeps an empty table from subtracting a spacing.
    const float height =
        padding_.z + padding_.w + count * rowHeight_ + std::max(0.0f, count - 1.0f) * spacing_;
    content->SetSizeWithCurrentAnchors(1, height);
  }
  if (scrollListener_ == 0 && scrollRect) {
    scrollListener_ = scrollRect->onValueChanged.AddListener([this](float) { BindWindow(false); });
  }
  BindWindow(true);
  rowsContainer->gameObject()->SetActive(true);
  ScrollToPlayer();
}
void Leaderboard::RebuildRows() {
  // The flag stays false if the rebuild throws, so Show does not scroll an unfinished table.
  leaderboardCreated = false;
  UpdateRowsView();
  leaderboardCreated = true;
}

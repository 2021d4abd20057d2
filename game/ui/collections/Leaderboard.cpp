#include "game/ui/collections/Leaderboard.h"

#include <algorithm>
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
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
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
  Entries.clear();
  std::vector<std::string> names = ReadNamesFromFile();
  if (names.size() > static_cast<size_t>(std::max(numberOfRows, 0)))
    names.resize(static_cast<size_t>(std::max(numberOfRows, 0)));
  int score = kFirstScore;
  for (std::string& name : names) {
    Entries.push_back(
        std::make_shared<LeaderboardEntry>(LeaderboardEntry{0, std::move(name), score}));
    score += kScoreStep;
  }
  playerRow = InsertPlayerRow();
}

std::shared_ptr<Leaderboard::LeaderboardEntry> Leaderboard::InsertPlayerRow() {
  auto entry = std::make_shared<LeaderboardEntry>(
      LeaderboardEntry{0, PrefsManager::PlayerName(), PrefsManager::CareerEarnings()});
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

LBRow* Leaderboard::UpdateRow(const LeaderboardEntry& entry, size_t index) {
  engine::Transform& container = *rowsContainer;
  engine::GameObject* object = nullptr;
  if (index < container.ChildCount()) {
    object = container.GetChild(index)->gameObject();
  } else {
    if (!rowTemplate) throw std::runtime_error(TypeName() + ": rowTemplate is not set");
    object = engine::Instantiate(*rowTemplate, &container);
  }
  LBRow* row = object->GetComponent<LBRow>();
  if (row == nullptr) throw std::runtime_error(TypeName() + ": the row template has no LBRow");
  if (row->txtName) row->txtName->text = entry.Name;
  if (row->txtRank) row->txtRank->text = std::to_string(entry.Rank);
  if (row->txtScore) row->txtScore->text = std::to_string(entry.Score);
  if (row->flag)
    row->flag->sprite = QuillLibrary::Collections::RandomItem(flagsConfig->flagSprites);
  if (row->playerRowIndicator)
    row->playerRowIndicator->gameObject()->SetActive(entry.Name == PrefsManager::PlayerName());
  return row;
}

void Leaderboard::UpdateRowsView() {
  if (!rowsContainer) throw std::runtime_error(TypeName() + ": rowsContainer is not set");
  if (!flagsConfig) throw std::runtime_error(TypeName() + ": flagsConfig is not set");
  // Off while the rows are rewritten, so that layout runs once for all of them.
  rowsContainer->gameObject()->SetActive(false);
  const std::string playerName = PrefsManager::PlayerName();
  const std::string storedFlag = PrefsManager::Store().GetString(FlagsConfig::kFlagKey);
  for (size_t i = 0; i < Entries.size(); ++i) {
    LBRow* row = UpdateRow(*Entries[i], i);
    if (Entries[i]->Name != playerName) continue;
    if (row->flag) row->flag->sprite = flagsConfig->ChosenFlag(storedFlag);
    playerRowUI = row;
  }
  rowsContainer->gameObject()->SetActive(true);
  ScrollToPlayer();
}

void Leaderboard::RebuildRows() {
  leaderboardCreated = false;
  UpdateRowsView();
  leaderboardCreated = true;
}

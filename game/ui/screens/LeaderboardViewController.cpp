#include "game/ui/screens/LeaderboardViewController.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/ui/collections/Leaderboard.h"

void LeaderboardViewController::Describe(engine::TypeBuilder<LeaderboardViewController>& type) {
  DescribeController<LeaderboardViewController>(type);
}

void LeaderboardViewController::Init() {
  UIController::Init();
  LeaderboardView& board = RequiredView();
  if (board.btnNext) {
    board.btnNext->onClick.AddListener([this] { PlaceAt(kAway); });
  }
  if (board.leaderboard && board.leaderboard->ScrollRect()) {
    auto presses =
        engine::ui::OnPointerDownAsObservable(*board.leaderboard->ScrollRect()->gameObject());
    // A burst of presses ends once the list has been left alone for a moment.
    presses.Buffer(presses.Throttle(kDoubleTapSeconds))
        .Where(
            [](const std::vector<engine::ui::PointerEventData>& burst) { return burst.size() > 1; })
        .Subscribe([this](const std::vector<engine::ui::PointerEventData>&) {
          if (RequiredView().leaderboard) RequiredView().leaderboard->ScrollToPlayer();
        })
        .AddTo(*this);
  }
  Listen(&LeaderboardViewController::OnShowLeaderboard);
  PlaceAt(kAway);
  board.Show();
}

void LeaderboardViewController::OnShowLeaderboard(const GameEvents::ShowLeaderboard&) {
  PlaceAt(glm::vec3(0.0f));
  if (RequiredView().leaderboard) RequiredView().leaderboard->Show();
}

void LeaderboardViewController::PlaceAt(const glm::vec3& position) {
  // A screen element is placed by its anchored position; the transform's own position is what
  // an element outside a canvas goes by.
  LeaderboardView& board = RequiredView();
  board.transform()->SetLocalPosition(position);
  if (auto* rect = board.gameObject()->GetComponent<engine::ui::RectTransform>())
    rect->anchoredPosition = glm::vec2(position);
}

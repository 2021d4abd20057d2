#pragma once

#include "engine/core/Ref.h"
#include "game/ui/View.h"

namespace engine {
class GameObject;
template <typename T>
class TypeBuilder;
}  // namespace engine
namespace engine::ui {
class Button;
}

class Leaderboard;

// The ranking screen around the table. It stays active from start-up on and is moved in and
// out of the screen, so its rows and scroll position persist while it is away.
class LeaderboardView : public View {
 public:
  engine::Ref<::Leaderboard> leaderboard;
  engine::Ref<engine::ui::Button> btnNext;
  engine::Ref<engine::GameObject> privateSafeArea;

  ::Leaderboard* Leaderboard() const { return leaderboard.Get(); }
  engine::ui::Button* BtnNext() const { return btnNext.Get(); }
  engine::GameObject* PrivateSafeArea() const { return privateSafeArea.Get(); }

  static void Describe(engine::TypeBuilder<LeaderboardView>& type);
};

/*
 * Registers the leaderboard, the next button and privateSafeArea with the type builder, under the
 * same names as their members.
 */
#include "game/ui/screens/LeaderboardView.h"

#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "game/ui/collections/Leaderboard.h"

void LeaderboardView::Describe(engine::TypeBuilder<LeaderboardView>& type) {
  type.Field("leaderboard", &LeaderboardView::leaderboard);
  type.Field("btnNext", &LeaderboardView::btnNext);
  type.Field("privateSafeArea", &LeaderboardView::privateSafeArea);
}

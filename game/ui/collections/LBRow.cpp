/*
 * Registers the five widget references of a leaderboard row under their field names, for the type
 * description to fill.
 */
#include "game/ui/collections/LBRow.h"

#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void LBRow::Describe(engine::TypeBuilder<LBRow>& type) {
  type.Field("txtRank", &LBRow::txtRank);
  type.Field("txtName", &LBRow::txtName);
  type.Field("txtScore", &LBRow::txtScore);
  type.Field("flag", &LBRow::flag);
  type.Field("playerRowIndicator", &LBRow::playerRowIndicator);
}

#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/activities/LevelDatabase.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// The order levels are played in: which database each level of the cycle comes from. The
// cycle is entries 0 … maxIndex; after the first pass entry minIndex stands in for entry 0,
// which is the first-run level.
class LevelSelectionConfig : public engine::Object {
 public:
  using LevelSelectionArray = std::vector<engine::Ref<LevelDatabase>>;

  int MINIndex() const { return minIndex; }
  int MAXIndex() const { return maxIndex; }
  const LevelSelectionArray& LevelSelectionList() const { return levelSelectionList; }

  static void Describe(engine::TypeBuilder<LevelSelectionConfig>& type);

 private:
  int minIndex = 0;
  int maxIndex = 0;
  LevelSelectionArray levelSelectionList;
};

/*
 * Exercises the random pick, removal, key, value and shuffle helpers for containers. The first
 * test drives a table of calls that must throw and compares each message. The second repeats its
 * draws until every candidate should have turned up, then empties a pool one item at a time. The
 * last one reseeds the global random sequence to see whether shuffling has used any of it up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/skaters/TricksConfig.h"
#include "game/util/Collections.h"
#include "game/util/Quill.h"

namespace {

using QuillLibrary::Collections;

TEST(Collections, EmptyContainersFailWithTheirMessages) {
  struct Row {
    const char* label;
    std::function<void()> call;
    std::string message;
  };
  std::vector<int> empty;
  const std::vector<Row> table = {
      {"RandomItem", [&] { Collections::RandomItem(empty); },
       "Cannot select a random item from an empty list"},
      {"RandomItemVectors", [] { Collections::RandomItem(std::vector<glm::vec3>{}); },
       "Cannot select a random item from an empty list"},
      {"RandomItemSequence", [] { Collections::RandomItem(std::list<int>{}); },
       "Cannot select a random item from an empty sequence"},
      {"RemoveRandom", [&] { Collections::RemoveRandom(empty); },
       "Cannot remove a random item from an empty list"},
      {"UniqueWhenAllUsed",
       [] {
         // Both items are excluded, in another order than they are listed, so no candidate is left
         // and the call fails with the message of the plain list pick.
         Collections::GetUniqueItemFromList<int>({1, 2}, {2, 1});
       },
       "Cannot select a random item from an empty list"},
      {"RandomKey", [] { Collections::RandomKey(std::map<int, int>{}); },
       "Cannot select a random key from an empty dictionary"},
      {"RandomValue", [] { Collections::RandomValue(std::map<int, int>{}); },
       "Cannot select a random value from an empty dictionary"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.label);
    try {
      row.call();
      // Reached only when the call returns normally. The failure is not fatal, so the remaining
      // rows still run.
      ADD_FAILURE() << "no failure";
    } catch (const std::out_of_range& failure) {
      EXPECT_EQ(failure.what(), row.message);
    }
  }
}

TEST(Collections, PicksComeFromTheContainerAndCoverIt) {
  engine::Engine engine(engine::EngineOptions{std::nullopt, 11});
  EXPECT_EQ(Collections::RandomItem(std::vector<std::string>{"only"}), "only");
  const std::vector<int> items = {1, 2, 3, 4};
  std::set<int> seen;
  std::set<int> seenInSequence;
  std::set<TricksConfig::AnimType> members;
  // With even odds, the chance that 400 draws miss one of four items is about 0.75 to the power
  // 400 for each item, so a missing value means it cannot be drawn.
  for (int i = 0; i < 400; ++i) {
    seen.insert(Collections::RandomItem(items));
    seenInSequence.insert(Collections::RandomItem(std::list<int>{5, 6, 7}));
    members.insert(QuillLibrary::Quill::GetRandomEnumOfType<TricksConfig::AnimType>());
    // Taking 1 and 3 out of 1 to 4 leaves 2 and 4 as the only valid answers.
    const int unique = Collections::GetUniqueItemFromList(items, {1, 3});
    EXPECT_TRUE(unique == 2 || unique == 4);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(seenInSequence, (std::set<int>{5, 6, 7}));
  EXPECT_EQ(members.size(), 4u) << "every declared member, None included";

  std::vector<int> pool = {1, 2, 3};
  std::vector<int> removed;
  // The loop ends only because each call shrinks the pool itself; the result is sorted afterwards
  // since the order of removal is random.
  while (!pool.empty())
    removed.push_back(Collections::RemoveRandom(pool));
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<int>{1, 2, 3}));
}

TEST(Collections, ShuffleKeepsTheItemsAndLeavesTheGlobalSequenceAlone) {
  engine::Random::InitState(3);
  const uint32_t expectedNext = engine::Random::NextUInt();
  // Seeding again with 3 rewinds the sequence. If a shuffle drew even one number from it, the next
  // value would no longer be the first one after the seed.
  engine::Random::InitState(3);
  std::vector<int> none;
  std::vector<int> one = {9};
  std::vector<int> many(50);
  for (int i = 0; i < 50; ++i)
    many[static_cast<size_t>(i)] = i;
  Collections::Shuffle(none);
  Collections::Shuffle(one);
  Collections::Shuffle(many);
  EXPECT_EQ(engine::Random::NextUInt(), expectedNext);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(one, std::vector<int>{9});
  std::vector<int> sorted = many;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
  EXPECT_NE(many, sorted) << "50 items left in order is a one-in-50! chance";

  const std::map<std::string, int> dictionary = {{"a", 1}, {"b", 2}};
  EXPECT_TRUE(dictionary.contains(Collections::RandomKey(dictionary)));
  const int value = Collections::RandomValue(dictionary);
  EXPECT_TRUE(value == 1 || value == 2);
}

}  // namespace

/*
 * Draws random elements, keys, values and enumerators, and shuffles lists in place. Lists,
 * sequences and enumerations take their index from the engine's global random sequence or, in one
 * overload, from a stream the caller passes; Shuffle, RandomKey and RandomValue seed a generator
 * of their own on each call. Picks are returned as values, not references into the container. An
 * empty list, sequence or dictionary throws std::out_of_range before anything is drawn, while
 * Shuffle leaves it as it is.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <glm/vec3.hpp>
#include <iterator>
#include <random>
#include <ranges>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "game/util/EnumMembers.h"

namespace QuillLibrary {

namespace detail {
// Keeps the sequence overload of RandomItem away from vectors. Its forwarding parameter would fit
// a non-const vector better than the const reference of the list overload and take the call over.
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Shuffle and the dictionary picks draw from a generator of their own, so that they do not
// move the global sequence a seeded run depends on.
inline std::mt19937 FreshGenerator() {
  return std::mt19937(static_cast<std::mt19937::result_type>(
      std::chrono::steady_clock::now().time_since_epoch().count()));
}

// Both ends of the distribution are included, hence count - 1: a count of 5 gives 0 to 4. The
// count must not be 0, since the subtraction would wrap to the largest size_t.
inline size_t FreshIndex(std::mt19937& generator, size_t count) {
  return std::uniform_int_distribution<size_t>(0, count - 1)(generator);
}

// The count passes through int, so it must fit one, and callers rule out 0 first.
inline size_t GlobalIndex(size_t count) {
  return static_cast<size_t>(engine::Random::Range(0, static_cast<int>(count)));
}
}  // namespace detail

// Random choice over lists, sequences, enumerations and dictionaries.
class Collections {
 public:
  static constexpr std::string_view kEmptyListItem =
      "Cannot select a random item from an empty list";
  static constexpr std::string_view kEmptyListRemove =
      "Cannot remove a random item from an empty list";
  static constexpr std::string_view kEmptySequence =
      "Cannot select a random item from an empty sequence";
  static constexpr std::string_view kEmptyDictionaryKey =
      "Cannot select a random key from an empty dictionary";
  static constexpr std::string_view kEmptyDictionaryValue =
      "Cannot select a random value from an empty dictionary";

  template <typename T>
  static T RandomItem(const std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range(std::string(kEmptyListItem));
    return list[detail::GlobalIndex(list.size())];
  }

  // From a stream of its own (Random::Effects for what is chosen only for the eye).
  template <typename T>
  static T RandomItem(const std::vector<T>& list, engine::RandomStream& stream) {
    if (list.empty()) throw std::out_of_range(std::string(kEmptyListItem));
    return list[static_cast<size_t>(stream.Range(0, static_cast<int>(list.size())))];
  }

  // Not a template, so it wins over the list template for vec3 lists, and it accepts a braced
  // list, from which the template could not deduce T.
  static glm::vec3 RandomItem(const std::vector<glm::vec3>& list) {
    if (list.empty()) throw std::out_of_range(std::string(kEmptyListItem));
    return list[detail::GlobalIndex(list.size())];
  }

  // Any other sequence: counted first, then walked to the drawn position.
  template <std::ranges::forward_range R>
  requires(!detail::IsVector<std::remove_cvref_t<R>>::value) static auto RandomItem(R&& sequence)
      -> std::ranges::range_value_t<R> {
    // Walks the range once to count and again to reach the item, which is why a forward range is
    // required.
    const auto count = static_cast<size_t>(std::ranges::distance(sequence));
    if (count == 0) throw std::out_of_range(std::string(kEmptySequence));
    auto it = std::ranges::begin(sequence);
    std::advance(it, static_cast<std::ptrdiff_t>(detail::GlobalIndex(count)));
    return *it;
  }

  // A member of the value's enumeration; the value itself only names the type.
  template <ListedEnum E>
  static E RandomItem(E /*value*/) {
    // Draws a row of the member table, not a number, so gaps between enumerator values cannot
    // yield an unlisted one. The table must have at least one row.
    const auto& members = EnumMembers<E>::kMembers;
    return members[detail::GlobalIndex(members.size())].second;
  }

  template <typename T>
  static T RemoveRandom(std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range(std::string(kEmptyListRemove));
    const auto at = list.begin() + static_cast<std::ptrdiff_t>(detail::GlobalIndex(list.size()));
    // Moved out before erase closes the gap. The rest keep their order: taking index 1 from {a, b,
    // c, d} returns b and leaves {a, c, d}.
    T removed = std::move(*at);
    list.erase(at);
    return removed;
  }

  template <typename T>
  static T GetUniqueItemFromList(const std::vector<T>& items, const std::vector<T>& usedItems) {
    // Duplicates in items stay and weigh in the draw: items {1, 1, 2, 3} with {3} used leave {1,
    // 1, 2}, so 1 comes up two times in three. When everything is used, RandomItem throws its
    // empty-list error. Each item is searched for in usedItems, so the cost grows with the product
    // of both sizes.
    std::vector<T> unused;
    for (const T& item : items) {
      if (std::find(usedItems.begin(), usedItems.end(), item) == usedItems.end()) {
        unused.push_back(item);
      }
    }
    return RandomItem(unused);
  }

  // Fisher-Yates from the back.
  template <typename T>
  static void Shuffle(std::vector<T>& list) {
    if (list.size() < 2) return;
    std::mt19937 generator = detail::FreshGenerator();
    // The first n items are still unsettled; one of them, possibly the last itself, is swapped to
    // the end of that part. {A, B, C, D} with draws 1, 0, 1 becomes {A, D, C, B}, then {C, D, A,
    // B}, and the last swap changes nothing. Leaving out the self-swap would make some orders
    // impossible.
    for (size_t n = list.size(); n >= 2; --n) {
      using std::swap;
      swap(list[detail::FreshIndex(generator, n)], list[n - 1]);
    }
  }

  template <typename Map>
  static typename Map::key_type RandomKey(const Map& dictionary) {
    if (dictionary.empty()) throw std::out_of_range(std::string(kEmptyDictionaryKey));
    // Copied into a vector so that one index reaches any key with equal chance; each call costs a
    // pass over the whole dictionary.
    std::vector<typename Map::key_type> keys;
    keys.reserve(dictionary.size());
    for (const auto& entry : dictionary)
      keys.push_back(entry.first);
    std::mt19937 generator = detail::FreshGenerator();
    return keys[detail::FreshIndex(generator, keys.size())];
  }

  template <typename Map>
  static typename Map::mapped_type RandomValue(const Map& dictionary) {
    if (dictionary.empty()) throw std::out_of_range(std::string(kEmptyDictionaryValue));
    // One slot per entry, so a value held under two keys is twice as likely: {a: 1, b: 1, c: 2}
    // gives 1 two times in three.
    std::vector<typename Map::mapped_type> values;
    values.reserve(dictionary.size());
    for (const auto& entry : dictionary)
      values.push_back(entry.second);
    std::mt19937 generator = detail::FreshGenerator();
    return values[detail::FreshIndex(generator, values.size())];
  }
};

}  // namespace QuillLibrary

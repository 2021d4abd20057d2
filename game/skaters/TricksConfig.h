#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "game/util/EnumMembers.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// The catalogue of tricks: the animations the three move buttons play, in menu order, with
// their prices and icons. Ownership lives in the stored progress under "Trick_" + trigger name:
// 0 (or absent) not offered, 1 available, 2 unlocked; owned triggers are also listed in the
// move pool of their type, which is what the skaters draw from.
class TricksConfig : public engine::Object {
 public:
  // The move index of a type is its value minus one: 0 spin, 1 jump, 2 crouch.
  enum class AnimType : int32_t { None = 0, Spin = 1, Jump = 2, Down = 3 };

  static constexpr std::string_view kNoTriggerStart = "Tried to unlock trick: ";
  static constexpr std::string_view kNoTriggerEnd = " but no animator trigger is set";

  struct TrickData {
    std::string name;
    // Sprite paths below Resources; the menus load them.
    std::string unlockedIcon;
    std::string lockedIcon;
    int price = 0;
    AnimType type = AnimType::None;
    // Plays the trick, and names it in the stored progress.
    std::string animatorTrigger;

    std::string Key() const;
    // Stores 2 and adds the trigger to its type's move pool once.
    void Unlock() const;
    bool IsUnlocked() const;
    bool IsAvailable() const;
    // Stores 1, also over an unlocked trick: callers check IsUnlocked first.
    void SetAvailable() const;

    static void Describe(engine::TypeBuilder<TrickData>& type);
  };
  using TricksArray = std::vector<TrickData>;

  TricksArray availableTricks;

  int Count() const { return static_cast<int>(availableTricks.size()); }
  // Fails with an index failure outside [0, Count()).
  const TrickData& GetTrick(int index) const;

  // Unlocks the first trick of each of spin, jump and crouch, in list order.
  void ConfigureTricks() const;
  // Every trick not unlocked becomes available.
  void AllTricksAvailable() const;
  void UnlockTricks() const;

  static void Describe(engine::TypeBuilder<TricksConfig>& type);
};

template <>
struct QuillLibrary::EnumMembers<TricksConfig::AnimType> {
  using E = TricksConfig::AnimType;
  static constexpr std::array<std::pair<const char*, E>, 4> kMembers{
      {{"None", E::None}, {"Spin", E::Spin}, {"Jump", E::Jump}, {"Down", E::Down}}};
};

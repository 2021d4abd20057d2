#pragma once

#include <array>
#include <string_view>

// The parameters of the skaters' animator controllers: the names the controllers declare (the
// skater builder writes them from this table) and the skaters set, with the kind and starting
// value each is declared with. Each trick adds a trigger of its own name besides these.
namespace SkaterParameters {

inline constexpr std::string_view kStartSkate = "StartSkate";
inline constexpr std::string_view kBackSkate = "BackSkate";
inline constexpr std::string_view kFall = "Fall";
inline constexpr std::string_view kSkateFinished = "SkateFinished";
inline constexpr std::string_view kStumble = "Stumble";
inline constexpr std::string_view kJump = "Jump";
inline constexpr std::string_view kFinalLanding = "FinalLanding";
inline constexpr std::string_view kMoveIndex = "MoveIndex";
inline constexpr std::string_view kMoveVariation = "MoveVariation";
inline constexpr std::string_view kRunLowBlend = "RunLowBlend";
inline constexpr std::string_view kTrickMenu = "TrickMenu";
// The player's controller alone has this one: only the player is ever thrown.
inline constexpr std::string_view kThrow = "Throw";

struct Parameter {
  std::string_view name;
  std::string_view type;  // as a controller document writes it: Trigger, Int, Float or Bool
  float defaultValue = 0.0f;
};

// What both controllers declare, in their order.
inline constexpr std::array<Parameter, 11> kAll{{
    {kStartSkate, "Trigger"},
    {kBackSkate, "Trigger"},
    {kFall, "Trigger"},
    {kSkateFinished, "Trigger"},
    {kStumble, "Trigger"},
    {kJump, "Trigger"},
    {kFinalLanding, "Trigger"},
    {kMoveIndex, "Int", -1.0f},
    {kMoveVariation, "Int", -1.0f},
    {kRunLowBlend, "Float"},
    {kTrickMenu, "Bool"},
}};

}  // namespace SkaterParameters

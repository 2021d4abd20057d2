#pragma once

#include <array>
#include <string_view>

// The tags of stage and skater objects that the game compares. Stages are authored against
// these exact strings.
struct StageTags {
  static constexpr std::string_view Player = "Player";
  static constexpr std::string_view Partner = "Partner";
  static constexpr std::string_view ObstacleStart = "ObstacleStart";
  static constexpr std::string_view Obstacle = "Obstacle";
  static constexpr std::string_view Finish = "Finish";
  static constexpr std::string_view EndPoint = "EndPoint";
  static constexpr std::string_view PartnerMove = "PartnerMove";

  static constexpr std::array<std::string_view, 7> All{Player, Partner,  ObstacleStart, Obstacle,
                                                       Finish, EndPoint, PartnerMove};
};

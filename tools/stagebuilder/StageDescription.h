#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/serial/Json.h"

namespace stagetool {

// A description that cannot be built; what() is one line naming the file, the JSON pointer and
// the problem.
class DescriptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class StageKind { Track, Rink };

// Move indices as obstacles demand them.
enum class Move { Spin = 0, Jump = 1, Crouch = 2 };

// One obstacle of the sequence, written as a move letter and flags: "J", "S m2", "C solo cam1",
// "J couples ob".
// A "-" is a rest: an empty place in the sequence, a longer breath before what follows.
struct ObstacleEntry {
  bool rest = false;
  Move move = Move::Spin;
  int melons = 0;           // mN: melons that burst when the player hits it
  bool solo = false;        // solo: the partner's lane stays empty
  bool couples = false;     // couples: inside a couples section (runs of these make one section)
  bool onboarding = false;  // ob: the first-run stage stops here to teach the move
  int camera = -1;          // camN: the player's camera anchor to move to after it
};

// Gems in the stretch after entry `after` of the sequence (-1: before the first).
struct GemPlacement {
  enum class Pattern { Row, Arc };
  int after = -1;
  Pattern pattern = Pattern::Row;
  int count = 5;
};

// How a stage is made: which look, which obstacles in which order, where the gems go. Track
// stages run along +Z from the spawn point; rink stages go round an oval.
struct StageDescription {
  std::string name;  // the file name without extension: "Track 03"
  std::filesystem::path file;
  StageKind kind = StageKind::Track;
  std::string environment;
  std::vector<ObstacleEntry> obstacles;
  std::vector<GemPlacement> gems;
  int endPoints = 8;
  bool onboarding = false;
  // Track: where the first obstacle stands and the distance from one to the next.
  float obstacleStart = 60.0f;
  float obstacleGap = 32.0f;
  // Rink: half-lengths of the oval along x and z, and how many path points go round it.
  glm::vec2 radii{36.0f, 24.0f};
  int tweenPositions = 4;
  // Rink: every other tween position drawn in by this share of the radii, so the lap bends in
  // and out instead of going round a plain oval.
  float wobble = 0.0f;
};

StageDescription ReadDescription(const std::filesystem::path& file);
// The same from parsed text; `file` names it in errors.
StageDescription ParseDescription(const engine::Json& document, const std::filesystem::path& file);
ObstacleEntry ParseObstacle(const std::string& text);

}  // namespace stagetool

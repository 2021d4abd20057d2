/*
 * Reads a stage description from JSON and checks it before anything is built. ReadDescription
 * loads the file and passes the document to ParseDescription, which fetches fields through Reader
 * and hands each obstacle's text to ParseObstacle. Checks that fail end in a DescriptionError
 * naming the file, the JSON pointer and the problem, and the first one stops the reading. Order
 * matters: the kind decides later limits, and the gems are checked against the obstacles already
 * read.
 */
#include "tools/stagebuilder/StageDescription.h"

#include <algorithm>
#include <sstream>

#include "engine/serial/DocumentFile.h"

namespace stagetool {
namespace {

constexpr int kMaxEndPoints = 11;  // the multiplier stops at 10, so x11 is the farthest landing

// Fetches typed, range-checked members of one JSON object. It keeps a reference to the document,
// which must outlive it, but its own copies of the file name and base.
class Reader {
 public:
  // `base` is where the document read sits inside its file.
  Reader(const engine::Json& document, std::filesystem::path file, std::string base = "")
      : document_(document), file_(std::move(file)), base_(std::move(base)) {}

  // Joins base and pointer: "/gems/2" with "/count" reports "/gems/2/count". The document itself,
  // with both empty, is shown as "/". It never returns, so callers need no else after it.
  [[noreturn]] void Fail(const std::string& pointer, const std::string& problem) const {
    const std::string where = base_ + pointer;
    throw DescriptionError(file_.generic_string() + ": " + (where.empty() ? "/" : where) + ": " +
                           problem);
  }

  const engine::Json& Required(const std::string& key) const {
    if (!document_.contains(key)) Fail("/" + key, "missing");
    return document_.at(key);
  }

  std::string String(const std::string& key) const {
    const engine::Json& value = Required(key);
    if (!value.is_string() || value.get<std::string>().empty()) {
      Fail("/" + key, "expected a non-empty string");
    }
    return value.get<std::string>();
  }

  // A missing key gives the fallback without a range check, so defaults must be valid by
  // themselves. Both limits are allowed values.
  float Number(const std::string& key, float fallback, float min, float max) const {
    if (!document_.contains(key)) return fallback;
    const engine::Json& value = document_.at(key);
    if (!value.is_number()) Fail("/" + key, "expected a number");
    const float number = value.get<float>();
    if (number < min || number > max) {
      Fail("/" + key, "out of range [" + Text(min) + ", " + Text(max) + "]");
    }
    return number;
  }

  int Integer(const std::string& key, int fallback, int min, int max) const {
    if (!document_.contains(key)) return fallback;
    const engine::Json& value = document_.at(key);
    // A number written with a fraction is refused rather than cut off.
    if (!value.is_number_integer()) Fail("/" + key, "expected an integer");
    const int number = value.get<int>();
    if (number < min || number > max) {
      Fail("/" + key, "out of range [" + std::to_string(min) + ", " + std::to_string(max) + "]");
    }
    return number;
  }

  bool Flag(const std::string& key) const {
    if (!document_.contains(key)) return false;
    if (!document_.at(key).is_boolean()) Fail("/" + key, "expected true or false");
    return document_.at(key).get<bool>();
  }

  // Streams the number because std::to_string would write 0.3 as 0.300000 in the message.
  static std::string Text(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
  }

 private:
  const engine::Json& document_;
  std::filesystem::path file_;
  std::string base_;
};

// A key read below must also be listed here, or every description using it is refused. In return a
// misspelt optional key is reported instead of quietly leaving the default.
const std::vector<std::string> kKnownKeys = {
    "kind",          "environment", "obstacles", "gems",           "endPoints", "onboarding",
    "obstacleStart", "obstacleGap", "radii",     "tweenPositions", "wobble"};

}  // namespace

// Throws std::invalid_argument, as it knows neither file nor position; ParseDescription adds both.
// "S m2 cam1" gives a spin with 2 melons and camera 1, whatever the spacing.
ObstacleEntry ParseObstacle(const std::string& text) {
  std::istringstream words(text);
  std::string word;
  if (!(words >> word)) throw std::invalid_argument("empty obstacle");
  ObstacleEntry entry;
  // A rest keeps the default move, Spin, so code using the entry has to look at `rest` before
  // `move`.
  if (word == "-") {
    entry.rest = true;
    if (words >> word) throw std::invalid_argument("a rest takes no flags");
    return entry;
  }
  if (word == "S") {
    entry.move = Move::Spin;
  } else if (word == "J") {
    entry.move = Move::Jump;
  } else if (word == "C") {
    entry.move = Move::Crouch;
  } else {
    throw std::invalid_argument("the move \"" + word + "\" is not S, J or C");
  }
  // Flags may come in any order, and when mN or camN is repeated the last one counts.
  while (words >> word) {
    if (word == "solo") {
      entry.solo = true;
    } else if (word == "couples") {
      entry.couples = true;
    } else if (word == "ob") {
      // The exact length keeps "m12" from passing as m1. Zero melons is written by leaving the
      // flag out.
      entry.onboarding = true;
    } else if (word.size() == 2 && word[0] == 'm' && word[1] >= '1' && word[1] <= '3') {
      entry.melons = word[1] - '0';
    } else if (word.size() == 4 && word.starts_with("cam") && word[3] >= '0' && word[3] <= '9') {
      entry.camera = word[3] - '0';
    } else {
      throw std::invalid_argument("unknown flag \"" + word + "\"");
    }
  }
  return entry;
}

StageDescription ParseDescription(const engine::Json& document, const std::filesystem::path& file) {
  // Made before the type check so that even a document that is not an object is reported with its
  // file name.
  const Reader read(document, file);
  if (!document.is_object()) read.Fail("", "expected an object");
  for (const auto& [key, value] : document.items()) {
    if (std::find(kKnownKeys.begin(), kKnownKeys.end(), key) == kKnownKeys.end()) {
      // The key is arbitrary text and may hold characters that have a meaning in a JSON pointer,
      // so it is converted first.
      read.Fail("/" + engine::PointerToken(key), "unknown key");
    }
  }
  StageDescription stage;
  stage.file = file;
  stage.name = file.stem().string();
  const std::string kind = read.String("kind");
  if (kind == "Track") {
    stage.kind = StageKind::Track;
  } else if (kind == "Rink") {
    stage.kind = StageKind::Rink;
  } else {
    read.Fail("/kind", "expected \"Track\" or \"Rink\"");
  }
  stage.environment = read.String("environment");
  stage.onboarding = read.Flag("onboarding");
  // The fallbacks here and below are the values StageDescription starts with, so each default is
  // kept in one place.
  stage.endPoints = read.Integer("endPoints", stage.endPoints, 1, kMaxEndPoints);
  // Accepted for either kind, but BuildRink does not use it: a rink's first obstacle stands at a
  // share of the lap.
  stage.obstacleStart = read.Number("obstacleStart", stage.obstacleStart, 20.0f, 400.0f);
  // A rink's skater goes slower than a track's, so its obstacles stand closer for the same time
  // between them; the content check holds either to the time a move needs.
  stage.obstacleGap = read.Number("obstacleGap", stage.obstacleGap,
                                  stage.kind == StageKind::Rink ? 14.0f : 18.0f, 120.0f);
  stage.tweenPositions = read.Integer("tweenPositions", stage.tweenPositions, 4, 16);
  stage.wobble = read.Number("wobble", stage.wobble, 0.0f, 0.3f);
  // An explicit 0 is fine on a track, since it equals the default.
  if (stage.wobble > 0.0f && stage.kind != StageKind::Rink) {
    read.Fail("/wobble", "only a rink's path wobbles");
  }
  if (document.contains("radii")) {
    const engine::Json& radii = document.at("radii");
    // The tests run left to right, so the elements are looked at only once there are known to be
    // two.
    if (!radii.is_array() || radii.size() != 2 || !radii[0].is_number() || !radii[1].is_number()) {
      read.Fail("/radii", "expected two numbers");
    }
    stage.radii = {radii[0].get<float>(), radii[1].get<float>()};
    // Each half-length has its own minimum, 16 along x and 12 along z; there is no upper limit
    // here.
    if (stage.radii.x < 16.0f || stage.radii.y < 12.0f) read.Fail("/radii", "too small to skate");
  }

  const engine::Json& obstacles = read.Required("obstacles");
  // BuildRink takes the last obstacle without looking, so an empty list must stop here.
  if (!obstacles.is_array() || obstacles.empty()) read.Fail("/obstacles", "expected a list");
  for (size_t i = 0; i < obstacles.size(); ++i) {
    const std::string pointer = "/obstacles/" + std::to_string(i);
    if (!obstacles[i].is_string()) read.Fail(pointer, "expected a text such as \"J m2\"");
    // Only the text's own grammar is checked inside; rules that depend on the stage's kind or its
    // onboarding flag follow below.
    try {
      stage.obstacles.push_back(ParseObstacle(obstacles[i].get<std::string>()));
    } catch (const std::invalid_argument& error) {
      read.Fail(pointer, error.what());
    }
    const ObstacleEntry& entry = stage.obstacles.back();
    if (entry.rest && stage.kind == StageKind::Rink) read.Fail(pointer, "rinks have no rests");
    // Rests cannot get here with couples set, because they take no flags.
    if (entry.couples && entry.move != Move::Jump) {
      read.Fail(pointer, "a couples obstacle must be a jump: the throw is the only move there");
    }
    if (entry.couples && stage.kind == StageKind::Rink) {
      read.Fail(pointer, "rinks have no partner, so no couples sections");
    }
    if (entry.onboarding && !stage.onboarding) {
      read.Fail(pointer, "an onboarding step needs \"onboarding\": true");
    }
  }

  if (document.contains("gems")) {
    const engine::Json& gems = document.at("gems");
    if (!gems.is_array()) read.Fail("/gems", "expected a list");
    for (size_t i = 0; i < gems.size(); ++i) {
      const std::string pointer = "/gems/" + std::to_string(i);
      const engine::Json& entry = gems[i];
      if (!entry.is_object()) read.Fail(pointer, "expected {\"after\", \"pattern\", \"count\"}");
      GemPlacement gem;
      // The base makes errors inside the entry point to its place in the whole file.
      const Reader item(entry, file, pointer);
      // BuildRink uses this as an index, so it may not pass the last obstacle: with 7 obstacles
      // the range is -1 to 6. This is why the obstacles are read first.
      gem.after = item.Integer("after", -1, -1, static_cast<int>(stage.obstacles.size()) - 1);
      // At least 1, which BuildRink needs as the upper bound of its clamp.
      gem.count = item.Integer("count", gem.count, 1, 12);
      const std::string pattern = entry.value("pattern", std::string("row"));
      if (pattern == "row") {
        gem.pattern = GemPlacement::Pattern::Row;
      } else if (pattern == "arc") {
        gem.pattern = GemPlacement::Pattern::Arc;
      } else {
        read.Fail(pointer + "/pattern", "expected \"row\" or \"arc\"");
      }
      stage.gems.push_back(gem);
    }
  }
  return stage;
}

StageDescription ReadDescription(const std::filesystem::path& file) {
  const engine::ParsedDocument parsed = engine::DocumentFile::Read(file);
  // Text that could not be read or parsed is reported in the same form as a bad field, so callers
  // handle one kind of error.
  if (!parsed.Ok()) {
    throw DescriptionError(file.generic_string() + ": " +
                           (parsed.pointer.empty() ? "/" : parsed.pointer) + ": " + parsed.problem);
  }
  return ParseDescription(parsed.json, file);
}

}  // namespace stagetool

/*
 * Turns the stage descriptions of an assets folder into finished file texts, then writes them to
 * disk or checks the disk against them. BuildContent reads, validates and builds everything in
 * memory, so a description it rejects stops the run before WriteContent has touched a file.
 * WriteContent and CompareContent both take its result, whose keys are paths relative to the
 * assets folder, and compare whole texts byte for byte.
 */
#include "tools/stagebuilder/StageSet.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/stagebuilder/DocumentText.h"
#include "tools/stagebuilder/Look.h"
#include "tools/stagebuilder/PadLabels.h"
#include "tools/stagebuilder/StageBuilder.h"
#include "tools/stagebuilder/StageDescription.h"
#include "tools/stagebuilder/StageParts.h"

namespace stagetool {
namespace {

constexpr int kMinRinkObstacles = 7;  // the seventh obstacle opens the rink's way out

// Keeps the order of `stages`, which is the play order. Each path must lead to the file that
// BuildContent stores under Resources for that stage.
std::string Database(const std::string& levelType, const std::vector<std::string>& stages) {
  engine::Json entries = engine::Json::array();
  for (const std::string& stage : stages) {
    entries.push_back({{"path", "assets/Resources/" + stage + ".json"}, {"guid", ""}});
  }
  const engine::Json document = {
      {"type", "LevelDatabase"},
      {"fields", {{"dbLevelType", levelType}, {"dynamicStages", entries}}}};
  return FormatDocument(document);
}

// Binary mode keeps line endings as they are, so comparisons see the exact bytes. A file that
// can't be opened reads as empty text.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

BuiltContent BuildContent(const std::filesystem::path& assetsDir) {
  const std::filesystem::path sources = assetsDir / "stages";
  const std::map<std::string, Look> looks =
      ReadLooks(sources / "Looks.json", assetsDir / "Resources");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(sources)) {
    if (entry.path().extension() == ".json" && entry.path().filename() != "Looks.json") {
      files.push_back(entry.path());
    }
  }
  // Directory iteration has no fixed order, and both the difficulty check and the databases follow
  // this one. Paths sort as text, so "10.json" comes before "2.json".
  std::sort(files.begin(), files.end());

  BuiltContent content;
  std::vector<std::string> tracks;
  std::vector<std::string> rinks;
  // Each list plays in name order and must not get easier from one stage to the next.
  std::map<StageKind, std::pair<std::string, float>> hardest;
  for (const std::filesystem::path& file : files) {
    const StageDescription stage = ReadDescription(file);
    const float score = DifficultyScore(stage);
    content.scores.emplace_back(stage.name, score);
    // Tracks and rinks are compared separately, each stage with the previous one of its kind.
    // Equal scores pass, and the small tolerance absorbs float noise; 3.20 after 3.25 throws.
    if (const auto before = hardest.find(stage.kind);
        before != hardest.end() && score < before->second.second - 1e-4f) {
      // snprintf cuts the message to 95 characters, so a long stage name is shortened in it.
      char text[96];
      std::snprintf(text, sizeof text, ": difficulty %.2f is below the %.2f of %s before it", score,
                    before->second.second, before->second.first.c_str());
      throw DescriptionError(file.generic_string() + text);
    }
    hardest[stage.kind] = {stage.name, score};
    const auto look = looks.find(stage.environment);
    if (look == looks.end()) {
      throw DescriptionError(file.generic_string() + ": /environment: no look named \"" +
                             stage.environment + "\" in Looks.json");
    }
    // The message below spells out the 7, so it has to change together with kMinRinkObstacles.
    if (stage.kind == StageKind::Rink &&
        static_cast<int>(stage.obstacles.size()) < kMinRinkObstacles) {
      throw DescriptionError(file.generic_string() +
                             ": /obstacles: a rink needs at least 7 obstacles to end");
    }
    const std::string path = StagePath(stage);
    content.files[std::filesystem::path("Resources") / (path + ".json")] =
        FormatDocument(BuildStage(stage, look->second));
    (stage.kind == StageKind::Track ? tracks : rinks).push_back(path);
  }
  for (auto& [path, bytes] : padlabels::Files(padlabels::DefaultFont()))
    content.files[path] = std::move(bytes);
  content.files[std::filesystem::path("Resources/Levels/TrackLevels.json")] =
      Database("Track", tracks);
  content.files[std::filesystem::path("Resources/Levels/RinkLevels.json")] =
      Database("Rink", rinks);
  return content;
}

std::vector<std::filesystem::path> WriteContent(const BuiltContent& content,
                                                const std::filesystem::path& assetsDir) {
  std::vector<std::filesystem::path> changed;
  for (const auto& [relative, text] : content.files) {
    const std::filesystem::path file = assetsDir / relative;
    // Files that already match are neither rewritten nor reported, which leaves their modification
    // times alone.
    if (ReadText(file) == text) continue;
    // Opening an ofstream doesn't create missing folders.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    changed.push_back(relative);
  }
  return changed;
}

std::vector<std::string> CompareContent(const BuiltContent& content,
                                        const std::filesystem::path& assetsDir) {
  std::vector<std::string> problems;
  for (const auto& [relative, text] : content.files) {
    const std::filesystem::path file = assetsDir / relative;
    // Checked first because ReadText returns empty text for a missing file, which would otherwise
    // be reported as differing. The loop goes on after a problem, so one run lists them all.
    if (!std::filesystem::exists(file)) {
      problems.push_back(relative.generic_string() + ": missing; run axel_stagebuilder");
    } else if (ReadText(file) != text) {
      problems.push_back(relative.generic_string() +
                         ": differs from what its description builds; run axel_stagebuilder");
    }
  }
  return problems;
}

}  // namespace stagetool

#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace stagetool {

// Everything the builder writes for one content folder: each stage template and the two level
// databases listing them, as file texts keyed by their path below the content folder.
struct BuiltContent {
  std::map<std::filesystem::path, std::string> files;
  // Each stage's difficulty score, in the order the lists play them.
  std::vector<std::pair<std::string, float>> scores;
};

// Reads <assets>/stages/*.json (the descriptions, in name order) and Looks.json beside them.
// Throws DescriptionError at the first description that cannot be built, or that is easier
// than the stage of its kind before it.
BuiltContent BuildContent(const std::filesystem::path& assetsDir);

// Writes the files; returns the ones whose text changed.
std::vector<std::filesystem::path> WriteContent(const BuiltContent& content,
                                                const std::filesystem::path& assetsDir);
// One line per file that is missing or differs from what the builder makes.
std::vector<std::string> CompareContent(const BuiltContent& content,
                                        const std::filesystem::path& assetsDir);

}  // namespace stagetool

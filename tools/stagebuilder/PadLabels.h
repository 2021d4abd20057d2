#pragma once

#include <filesystem>
#include <map>
#include <string>

// The landing pads' numbers, "x1" to "x<kPadLabels>", drawn once from the game's rounded face
// into one texture, with a material per number that shows its cell of it.
namespace stagetool::padlabels {

inline constexpr int kPadLabels = 12;

// "Levels/Materials/Pad Label 7".
std::string MaterialPath(int number);

// The texture (its PNG and its Texture2D asset) and the materials, by file path below the
// content folder. `fontFile` is the face to draw with; throws std::runtime_error when it cannot
// be read, naming the file.
std::map<std::filesystem::path, std::string> Files(const std::filesystem::path& fontFile);

// The face the game's text uses, at its system path.
std::filesystem::path DefaultFont();

}  // namespace stagetool::padlabels

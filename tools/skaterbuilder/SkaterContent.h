#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/serial/Json.h"

namespace skatertool {

// How a character is built: the costume cut, the hair and the proportions. Skins of one
// character share these and differ in colours and trim.
enum class Cut { Dress, Suit, Flowing };
enum class Hair { Bun, Short, Ponytail };

struct SkinLook {
  std::string name;  // "Mia 0": the template's name and file name below Skaters
  glm::vec4 costume{1.0f};
  glm::vec4 trim{1.0f};
  glm::vec4 tights{1.0f};
  bool sparkles = false;  // small crystals on the costume
};

struct CharacterLook {
  std::string name;
  Cut cut = Cut::Dress;
  Hair hair = Hair::Bun;
  float height = 1.0f;     // scale of the whole model
  float shoulders = 1.0f;  // width of the torso
  glm::vec4 skin{1.0f};
  glm::vec4 hairColor{1.0f};
  std::vector<SkinLook> skins;
};

// The characters of the skins catalogue, in its order, and the partner's look.
const std::vector<CharacterLook>& Characters();
const CharacterLook& PartnerLook();

// The player template of one skin and the partner template.
engine::Json BuildPlayer(const CharacterLook& character, const SkinLook& skin);
engine::Json BuildPartner();
// The picture of a skin on its button in the skins menu, drawn from the same look as its model.
engine::Json BuildSkinIcon(const CharacterLook& character, const SkinLook& skin);

// The animator controllers: the player's, the partner's and the aura's.
engine::Json PlayerController(const std::vector<std::string>& trickTriggers);
engine::Json PartnerController(const std::vector<std::string>& trickTriggers);
engine::Json AuraController();
engine::Json AuraClip();

// Everything the builder writes below the content folder, as file texts by relative path. The
// trick triggers come from the tricks catalogue (Resources/Configs/TricksConfig.json).
struct BuiltSkaters {
  std::map<std::filesystem::path, std::string> files;
};
BuiltSkaters BuildSkaters(const std::filesystem::path& assetsDir);

std::vector<std::filesystem::path> WriteSkaters(const BuiltSkaters& content,
                                                const std::filesystem::path& assetsDir);
// One line per file that is missing or differs from what the builder makes.
std::vector<std::string> CompareSkaters(const BuiltSkaters& content,
                                        const std::filesystem::path& assetsDir);

// Resources paths the templates use.
inline constexpr const char* kClipFolder = "Animation/Skaters";
inline constexpr const char* kSkaterFolder = "Skaters";
inline constexpr const char* kMaterialFolder = "Skaters/Materials";
inline constexpr const char* kSkinIconFolder = "UI/Icons/Skins";

}  // namespace skatertool

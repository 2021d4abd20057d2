#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace contentcheck {

// What the content checks found: one line per fault, "<file>: <JSON pointer>: <problem>".
struct Report {
  std::vector<std::string> faults;
  int stagesChecked = 0;
  int environmentsChecked = 0;
};

// Checks the content folder the game would run with (<assets>/Resources): every stage of the
// track and rink level databases loads and gives the activities, skaters and obstacles what
// they read, every EnvironmentConfig asset is complete, and every tag on a stage is one the
// game compares, spelt as the game spells it; and no two levels in a row, in the order the level
// selection plays them, share an environment. Needs the game's types registered; points
// Resources at the folder and unloads everything it loaded before returning.
Report CheckContent(const std::filesystem::path& assetsDir);

}  // namespace contentcheck

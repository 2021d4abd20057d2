#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/store/Store.h"
#include "tools/common/CommandLine.h"
#include "tools/common/StageRun.h"
#include "tools/stagebuilder/StageDescription.h"
#include "tools/stagebuilder/StageSet.h"

namespace {

namespace fs = std::filesystem;

// Falls (reactions shown as a fall) of the mixed bot over one level of a stage; -1 when the
// run did not end well.
int Falls(const std::string& axel, const fs::path& assets, bool rink, int index, int seed) {
  const fs::path dir = fs::temp_directory_path() /
                       ("axel-difficulty-" + std::to_string(rink) + "-" + std::to_string(index));
  tools::PrepareStageRun(dir, rink, index);
  const fs::path trace = dir / "trace.jsonl";
  const std::string command = "'" + axel + "' --assets '" + assets.string() +
                              "' --headless --autoplay --autoplay-skill mixed --levels 1 "
                              "--dt 0.0166 --log-level off --seed " +
                              std::to_string(seed) + " --data-dir '" + dir.string() +
                              "' --trace '" + trace.string() + "' > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  int falls = 0;
  std::ifstream traced(trace);
  for (std::string line; std::getline(traced, line);) {
    const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
    if (!record.is_discarded() && record.value("type", "") == "GameEvents.ShowReaction" &&
        record["fields"].value("index", -1) == 3)
      ++falls;
  }
  fs::remove_all(dir);
  return status == 0 ? falls : -1;
}

}  // namespace

// Prints each stage's difficulty score beside the mixed bot's falls on it over a few seeds, so
// that the curve the level lists climb can be seen against play.
int main(int argc, char** argv) {
  CLI::App cli{"Prints each stage's difficulty score beside the mixed bot's falls"};
  std::string assets = AXEL_ASSETS_DIR;
  std::string axel = AXEL_BINARY;
  int seeds = 3;
  cli.add_option("--assets", assets, "content folder (stages/, Resources/)")
      ->check(CLI::ExistingDirectory)
      ->capture_default_str();
  cli.add_option("--axel", axel, "the game to play with")->capture_default_str();
  cli.add_option("--seeds", seeds, "runs per stage")
      ->check(CLI::Range(1, 20))
      ->capture_default_str();
  if (const std::optional<int> status = tools::ParseCommandLine(cli, argc, argv)) return *status;
  stagetool::BuiltContent content;
  try {
    content = stagetool::BuildContent(assets);
  } catch (const stagetool::DescriptionError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  std::map<bool, int> next;  // the index of the next stage of each list
  std::printf("%-10s %6s  %s\n", "stage", "score", "mixed falls by seed");
  for (const auto& [name, score] : content.scores) {
    const bool rink = name.rfind("Rink", 0) == 0;
    const int index = next[rink]++;
    std::printf("%-10s %6.2f ", name.c_str(), score);
    int total = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
      const int falls = Falls(axel, assets, rink, index, 7 + seed);
      std::printf(" %2d", falls);
      total += falls < 0 ? 0 : falls;
    }
    std::printf("   mean %.2f\n", static_cast<double>(total) / seeds);
    std::fflush(stdout);
  }
  return 0;
}

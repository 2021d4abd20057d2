#include <iostream>

#include "tools/common/CommandLine.h"

#include "engine/core/Log.h"
#include "engine/serial/Registry.h"
#include "game/core/GameTypes.h"
#include "tools/contentcheck/ContentCheck.h"

// Checks the stages and environments of a content folder; exit status 1 when anything is wrong,
// with one line per fault.
int main(int argc, char** argv) {
  CLI::App cli{"Checks the game's stages and environments"};
  std::string assets = AXEL_ASSETS_DIR;
  cli.add_option("--assets", assets, "content folder (Resources/)")
      ->check(CLI::ExistingDirectory)
      ->capture_default_str();
  if (const std::optional<int> status = tools::ParseCommandLine(cli, argc, argv)) return *status;
  // The faults are the report; the loaders' own lines are in them already.
  engine::Log::SetLevel(engine::LogLevel::Off);
  RegisterGameTypes(engine::Registry::Default());
  const contentcheck::Report report = contentcheck::CheckContent(assets);
  for (const std::string& fault : report.faults)
    std::cerr << fault << "\n";
  std::cout << report.stagesChecked << " stages and " << report.environmentsChecked
            << " environments checked, " << report.faults.size() << " faults\n";
  return report.faults.empty() ? 0 : 1;
}

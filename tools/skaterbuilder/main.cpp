/*
 * Command-line entry that builds the skater content in memory, then either writes it to the
 * content folder or compares it with what is there. The exit status is 0 on success and 1 for
 * differences or an exception.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>

#include "tools/common/CommandLine.h"
#include "tools/skaterbuilder/SkaterContent.h"

// Builds the skater templates, their materials, clips and animator controllers.
int main(int argc, char** argv) {
  CLI::App cli{"Builds the skater templates and their animation"};
  std::string assets = AXEL_ASSETS_DIR;
  bool check = false;
  cli.add_option("--assets", assets, "content folder (Resources/)")
      ->check(CLI::ExistingDirectory)
      ->capture_default_str();
  cli.add_flag("--check", check, "write nothing; fail when a committed file differs");
  // A returned status means the run ends here, before anything is built.
  if (const std::optional<int> status = tools::ParseCommandLine(cli, argc, argv)) return *status;
  try {
    const skatertool::BuiltSkaters content = skatertool::BuildSkaters(assets);
    // Check mode returns before the write below, so the folder stays as it was.
    if (check) {
      const std::vector<std::string> problems = skatertool::CompareSkaters(content, assets);
      for (const std::string& problem : problems)
        std::cerr << problem << "\n";
      return problems.empty() ? 0 : 1;
    }
    for (const auto& file : skatertool::WriteSkaters(content, assets))
      std::cout << "wrote " << file.generic_string() << "\n";
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}

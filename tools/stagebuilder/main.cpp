/*
 * Parses the options, builds the content once from the assets folder, then gives that result a
 * single use: printing scores, comparing with the committed files, or writing.
 */
#include <iostream>

#include "tools/common/CommandLine.h"

#include "tools/stagebuilder/StageDescription.h"
#include "tools/stagebuilder/StageSet.h"

// Builds the stage templates and level databases from the descriptions under <assets>/stages.
int main(int argc, char** argv) {
  CLI::App cli{"Builds stage templates from their descriptions"};
  std::string assets = AXEL_ASSETS_DIR;
  bool check = false;
  // The default is captured here for the help text, so assets must already hold it;
  // ExistingDirectory tests only a folder given on the command line.
  cli.add_option("--assets", assets, "content folder (stages/, Resources/)")
      ->check(CLI::ExistingDirectory)
      ->capture_default_str();
  bool scores = false;
  cli.add_flag("--check", check, "write nothing; fail when a committed file differs");
  cli.add_flag("--scores", scores, "write nothing; print each stage's difficulty score");
  if (const std::optional<int> status = tools::ParseCommandLine(cli, argc, argv)) return *status;
  try {
    const stagetool::BuiltContent content = stagetool::BuildContent(assets);
    // Tested before check, so with both flags the scores are printed, nothing is compared and the
    // status is 0.
    if (scores) {
      for (const auto& [name, score] : content.scores)
        std::cout << name << "\t" << score << "\n";
      return 0;
    }
    if (check) {
      const std::vector<std::string> problems = stagetool::CompareContent(content, assets);
      for (const std::string& problem : problems)
        std::cerr << problem << "\n";
      // All problems are printed first; even one makes the status 1.
      return problems.empty() ? 0 : 1;
    }
    for (const auto& file : stagetool::WriteContent(content, assets)) {
      std::cout << "wrote " << file.generic_string() << "\n";
    }
  } catch (const stagetool::DescriptionError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}

#pragma once

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>

namespace tools {

// Parses the tool's flags. Help, or a bad flag with the usage as shells expect it (status 2),
// gives the status to leave with; nothing when the tool should run.
inline std::optional<int> ParseCommandLine(CLI::App& cli, int argc, char** argv) {
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return cli.exit(help);
  } catch (const CLI::ParseError& error) {
    std::cerr << error.what() << "\n\n" << cli.help();
    return 2;
  }
  return std::nullopt;
}

}  // namespace tools

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/Runner.h"

int main(int argc, char** argv) {
  CLI::App cli{"Axel: one-thumb figure skating"};
  axel::RunOptions options;
  cli.add_flag("--headless", options.headless, "run without a window (tests, the bot)");
  cli.add_option("--scene", options.scene, "scene to start in")->capture_default_str();
  cli.add_option("--frames", options.frames, "quit after this many frames")
      ->check(CLI::PositiveNumber);
  cli.add_option("--dt", options.dt, "fixed frame time in seconds (deterministic run)")
      ->check(CLI::Range(0.0001f, 1.0f));
  cli.add_option("--seed", options.seed, "seed of the global random generator");
  cli.add_option("--data-dir", options.dataDir, "where progress is stored");
  cli.add_option("--assets", options.assetsDir, "content folder (scenes, Resources)")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--log-level", options.logLevel, "info, warning, error or off")
      ->check(CLI::IsMember({"info", "warning", "warn", "error", "off"}))
      ->capture_default_str();
  cli.add_option("--trace", options.traceFile,
                 "write one JSON line per published bus record to FILE (- for stdout)");
  cli.add_option("--screenshot", options.screenshot,
                 "windowed: write the last frame (see --frames, default 60) to FILE.png");
  cli.add_option("--stage", options.stage,
                 "DATABASE:INDEX, e.g. Levels/TrackLevels:3: the stage the StagePreview scene "
                 "shows (and that scene, unless --scene names another)");
  cli.add_flag("--autoplay", options.autoplay,
               "a bot plays levels through the real input (presses, drags, taps)");
  cli.add_option("--autoplay-skill", options.autoplaySkill, "how well the bot plays")
      ->check(CLI::IsMember({"perfect", "mixed", "poor"}))
      ->capture_default_str();
  cli.add_option("--levels", options.levels, "the bot quits after this many satisfied levels")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return cli.exit(help);
  } catch (const CLI::ParseError& error) {
    // Bad flags are a usage error: the message, the usage, and status 2 as shells expect.
    std::cerr << error.what() << "\n\n" << cli.help();
    return 2;
  }
  return axel::Run(options);
}

/*
 * Builds the stage content, has the game's bot play each scored stage once per seed, and prints
 * the falls beside the score. The runs are laid out as a flat work list that a pool of threads
 * drains, each run being a separate game process with its own temporary folder. What happened in a
 * run is read back from the files the game leaves there. The table is printed once all threads
 * have joined, and one marked run is enough for exit status 1.
 */
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/EventLog.h"
#include "engine/store/Store.h"
#include "tools/common/CommandLine.h"
#include "tools/common/StageRun.h"
#include "tools/stagebuilder/StageDescription.h"
#include "tools/stagebuilder/StageSet.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  std::string axel;
  fs::path assets;
  std::string skill;
  std::string dt;
  fs::path keep;  // where each run's trace is kept, when not empty
};

// One level of a stage as the bot played it.
struct Run {
  // The defaults describe a run that never got going, so returning an empty Run shows up as failed
  // in the table.
  bool ended = false;  // the run ended well
  int falls = 0;       // reactions shown as a fall
  int counted = -1;    // the level's own fail counters; -1 when it reported none
};

// Blocks until the game process exits, so its trace and event log are read only after it has
// stopped writing. The stage name serves just to name the kept trace; rink and index pick what is
// played.
Run Play(const Options& options, const std::string& stage, bool rink, int index, int seed) {
  // mkdtemp: runs go side by side, each in a folder no other can be handed.
  std::string pattern = (fs::temp_directory_path() / "axel-difficulty-XXXXXX").string();
  // mkdtemp writes the unique name into the pattern itself, which is why dir is taken from it
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  const fs::path dir = pattern;
  tools::PrepareStageRun(dir, rink, index);
  const fs::path trace = dir / "trace.jsonl";
  const std::string command = "'" + options.axel + "' --assets '" + options.assets.string() +
                              "' --headless --autoplay --autoplay-skill " + options.skill +
                              " --levels 1 --dt " + options.dt + " --log-level off --seed " +
                              std::to_string(seed) + " --data-dir '" + dir.string() +
                              "' --trace '" + trace.string() + "' > /dev/null 2>&1";
  Run run;
  run.ended = std::system(command.c_str()) == 0;
  std::ifstream traced(trace);
  for (std::string line; std::getline(traced, line);) {
    // Parsing without exceptions turns a broken line, such as one cut short, into a discarded
    // value that is skipped.
    const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
    if (!record.is_discarded() && record.value("type", "") == "GameEvents.ShowReaction" &&
        record["fields"].value("index", -1) == 3)
      ++run.falls;
  }
  if (const auto log = engine::EventLog::OpenForReading(dir / "analytics.db")) {
    for (const engine::EventLogRecord& event : log->ReadAll()) {
      if (event.source != "publisher" || event.name != "level_complete") continue;
      const nlohmann::json data = nlohmann::json::parse(event.data, nullptr, false);
      if (data.is_discarded()) continue;
      // A counter absent from the event adds 0, and a later level_complete event replaces an
      // earlier one.
      run.counted = data.value("FailedSpins", 0) + data.value("failedJumps", 0) +
                    data.value("FailedCrouches", 0);
    }
  }
  // Errors in keeping the trace or clearing the folder are dropped, so they cannot cost the
  // result. The copy has to come before the folder is removed.
  std::error_code ignored;
  if (!options.keep.empty()) {
    fs::create_directories(options.keep, ignored);
    fs::copy_file(trace, options.keep / (stage + " seed " + std::to_string(seed) + ".jsonl"),
                  fs::copy_options::overwrite_existing, ignored);
  }
  fs::remove_all(dir, ignored);
  return run;
}

}  // namespace

// Prints each stage's difficulty score beside the bot's falls on it over a few seeds, so that
// the curve the level lists climb can be seen against play. A run that failed, or whose fail
// counters differ from its falls, is marked, so the same table shows an unfair stage.
int main(int argc, char** argv) {
  CLI::App cli{"Prints each stage's difficulty score beside the bot's falls"};
  std::string assets = AXEL_ASSETS_DIR;
  Options options{AXEL_BINARY, {}, "mixed", "0.0166", {}};
  int seeds = 3;
  // A quarter of the hardware threads, but at least one: 8 give 2, while 2, or an unknown count
  // reported as 0, give 1.
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 4));
  cli.add_option("--assets", assets, "content folder (stages/, Resources/)")
      ->check(CLI::ExistingDirectory)
      ->capture_default_str();
  cli.add_option("--axel", options.axel, "the game to play with")->capture_default_str();
  cli.add_option("--seeds", seeds, "runs per stage")
      ->check(CLI::Range(1, 20))
      ->capture_default_str();
  cli.add_option("--skill", options.skill, "the bot's skill")
      ->check(CLI::IsMember({"perfect", "mixed", "poor"}))
      ->capture_default_str();
  // Checked as a number but kept as text, so the game receives it exactly as typed.
  cli.add_option("--dt", options.dt, "fixed frame time of each run, in seconds")
      ->check(CLI::Range(0.001, 0.2))
      ->capture_default_str();
  std::string keep;
  cli.add_option("--keep-traces", keep,
                 "folder to keep each run's bus trace in, by stage and seed");
  cli.add_option("--jobs", jobs, "runs side by side")
      ->check(CLI::Range(1, 64))
      ->capture_default_str();
  if (const std::optional<int> status = tools::ParseCommandLine(cli, argc, argv)) return *status;
  options.assets = assets;
  options.keep = keep;
  stagetool::BuiltContent content;
  try {
    content = stagetool::BuildContent(assets);
  } catch (const stagetool::DescriptionError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  struct Job {
    std::string stage;
    bool rink;
    int index;
    int seed;
  };
  std::vector<Job> work;
  std::map<bool, int> next;  // the index of the next stage of each list
  for (const auto& entry : content.scores) {
    // Tracks and rinks are numbered separately, each from 0, by the order of their entries; a name
    // beginning with Rink counts as a rink.
    const bool rink = entry.first.rfind("Rink", 0) == 0;
    const int index = next[rink]++;
    // The game's seeds are fixed, 8, 9 and 10 for three runs, so a repeated call plays the same
    // ones. A stage's runs lie next to each other, which the table relies on to find them.
    for (int seed = 1; seed <= seeds; ++seed)
      work.push_back({entry.first, rink, index, 7 + seed});
  }
  // Sized before the threads start, so each run writes to its own element without a lock and
  // nothing moves.
  std::vector<Run> runs(work.size());
  std::atomic<size_t> taken{0};
  std::vector<std::thread> workers;
  for (int j = 0; j < jobs; ++j) {
    workers.emplace_back([&] {
      // The atomic increment hands out each index once; a worker stops when the index it draws is
      // past the end.
      for (size_t i = taken++; i < work.size(); i = taken++)
        runs[i] = Play(options, work[i].stage, work[i].rink, work[i].index, work[i].seed);
    });
  }
  for (std::thread& worker : workers)
    worker.join();

  std::printf("%-10s %6s  %s falls by seed (! failed run, * fail counters differ)\n", "stage",
              "score", options.skill.c_str());
  int unfair = 0;
  for (size_t s = 0; s < content.scores.size(); ++s) {
    const auto& [name, score] = content.scores[s];
    std::printf("%-10s %6.2f ", name.c_str(), score);
    int total = 0;
    for (int seed = 0; seed < seeds; ++seed) {
      // Same layout as the work list: with 3 seeds, stage 2 and column 1 read element 7, which was
      // played with seed 9.
      const Run& run = runs[s * static_cast<size_t>(seeds) + static_cast<size_t>(seed)];
      // A failed run is marked as such whatever its counters say. A run that ended well but
      // reported no counters has -1, which no number of falls equals, so it gets the star.
      const char mark = !run.ended ? '!' : run.counted != run.falls ? '*' : ' ';
      if (mark != ' ') ++unfair;
      std::printf(" %2d%c", run.falls, mark);
      total += run.falls;
    }
    std::printf("   mean %.2f\n", static_cast<double>(total) / seeds);
  }
  return unfair == 0 ? 0 : 1;
}

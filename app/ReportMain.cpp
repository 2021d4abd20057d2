// axel-report: what the analytics log of a data directory says about play.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/EventLog.h"
#include "kits/core/AnalyticsRecorder.h"
#include "tools/common/CommandLine.h"

namespace {

using Json = nlohmann::ordered_json;

// The four grade strings are looked up exactly as spelled, capitals included, so the small f of
// "failedJumps" matters: a changed letter would turn that grade into "not seen" rather than raise
// an error.
struct Move {
  const char* name;
  const char* perfect;
  const char* good;
  const char* average;
  const char* fall;
};
// The level-complete parameters per move, as the game sends them.
constexpr Move kMoves[] = {
    {"spin", "PerfectSpins", "GoodSpins", "AverageSpins", "FailedSpins"},
    {"jump", "PerfectJumps", "GoodJumps", "AverageJumps", "failedJumps"},
    {"crouch", "PerfectCrouches", "GoodCrouches", "AverageCrouches", "FailedCrouches"},
};

// Reads a parameter that may have been logged as a number or as text. A missing key, a null or a
// boolean gives no value, which callers keep apart from zero; a fraction is cut, so 3.7 becomes 3.
std::optional<long long> Whole(const Json& data, const char* key) {
  const auto found = data.find(key);
  if (found == data.end()) return std::nullopt;
  if (found->is_number()) return found->get<long long>();
  if (found->is_string()) {
    try {
      // Reads the leading digits only, so "12 gems" gives 12. Text without a number and a number
      // too large for the type both throw, and both end as no value.
      return std::stoll(found->get<std::string>());
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// A sum that remembers whether anything was ever added, so that a parameter the game never sent
// comes out as null while a real total of zero comes out as 0.
struct Tally {
  long long value = 0;
  bool seen = false;
  void Add(std::optional<long long> v) {
    if (v) {
      value += *v;
      seen = true;
    }
  }
  Json ToJson() const { return seen ? Json(value) : Json(nullptr); }
  std::string Text() const { return seen ? std::to_string(value) : "not recorded"; }
};

// Makes one pass over the records in the order given and then builds the summary. The order
// matters for the gems, since each level's earnings are measured against those of the level end
// before it.
Json Summarise(const std::vector<engine::EventLogRecord>& records) {
  long long sessions = 0, started = 0, completed = 0;
  std::map<long long, std::pair<long long, long long>> funnel;  // level -> started, completed
  std::map<std::string, std::map<std::string, Tally>> grades;
  Tally earned, spent;
  // The career earnings (every gem ever paid) as the last level's end reported them.
  std::optional<long long> lastEarnings;
  std::map<std::string, std::map<std::string, long long>> ads;  // format -> what -> count
  for (const auto& record : records) {
    // Parsing without exceptions turns malformed text into a value that is not an object. Such a
    // record is then read as having no parameters, but its name still counts, for instance as a
    // session or a started level.
    const Json data = Json::parse(record.data, nullptr, false);
    const Json& fields = data.is_object() ? data : Json::object();
    const std::string key = record.source + "/" + record.name;
    if (key == "mediation/initialize") ++sessions;
    if (key == "publisher/level_started") {
      ++started;
      // A start carries the number of levels completed so far, a completion the number including
      // the level just ended. With 4 completed, the start goes to level 5; its end reports 5 and
      // goes to the same row.
      if (auto done = Whole(fields, "TotalLevelsCompleted")) ++funnel[*done + 1].first;
    } else if (key == "publisher/level_complete") {
      ++completed;
      if (auto done = Whole(fields, "TotalLevelsCompleted")) ++funnel[*done].second;
      for (const Move& move : kMoves) {
        grades[move.name]["perfect"].Add(Whole(fields, move.perfect));
        grades[move.name]["good"].Add(Whole(fields, move.good));
        grades[move.name]["average"].Add(Whole(fields, move.average));
        grades[move.name]["fall"].Add(Whole(fields, move.fall));
      }
      // What the earnings grew by since the last level's end takes in whatever was paid in
      // between (a bonus claimed, a gift). The first level of the log, or one after the
      // earnings went back (a save restored from its copy), counts the level's own gems.
      const std::optional<long long> stage = Whole(fields, "StageScore");
      const std::optional<long long> career = Whole(fields, "AccumulatedScore");
      // With earnings of 100 at the last end, a level worth 20 and 150 now, 50 is added: the
      // level's 20 and 30 paid in between. At 110 now, the growth of 10 is less than the level's
      // own 20, so 20 is added instead.
      if (career && lastEarnings && *career - *lastEarnings >= stage.value_or(0)) {
        earned.Add(*career - *lastEarnings);
      } else {
        earned.Add(stage);
      }
      // Follows the figure down as well as up, so that after a drop the next level is measured
      // from the lower earnings.
      if (career) lastEarnings = career;
    } else if (key == "publisher/content_unlocked") {
      spent.Add(Whole(fields, "Price"));
    } else if (key == "publisher/rv_request") {
      ++ads["rewarded"]["requested"];
    } else if (key == "publisher/interstitial_request" || key == "publisher/interstitial_paced") {
      // A paced request counts as requested too, so the paced figure is a part of the requested
      // one and must not be added to it.
      ++ads["interstitial"]["requested"];
      if (record.name == "interstitial_paced") ++ads["interstitial"]["paced"];
    } else if (record.source == "mediation") {
      // Formats other than the two written out below are tallied here but do not reach the
      // summary.
      const std::string format = fields.value("format", "");
      if (record.name == "ad_displayed") ++ads[format]["shown"];
      if (record.name == "ad_rewarded") ++ads[format]["rewarded"];
      if (record.name == "ad_display_failed") ++ads[format]["failed"];
    }
  }
  Json out;
  out["events"] = records.size();
  out["sessions"] = sessions;
  out["levels"] = {{"started", started}, {"completed", completed}};
  Json levels = Json::array();
  // The map is sorted by level, so the rows come out in rising order; a level with no event that
  // names it has no row.
  for (const auto& [level, counts] : funnel) {
    levels.push_back({{"level", level}, {"started", counts.first}, {"completed", counts.second}});
  }
  out["funnel"] = levels;
  Json moves = Json::object();
  for (const Move& move : kMoves) {
    Json row = Json::object();
    for (const char* grade : {"perfect", "good", "average", "fall"}) {
      // Looking up a grade that was never tallied creates an empty tally, so a log without a
      // completed level still gets every row, with null in each cell.
      row[grade] = grades[move.name][grade].ToJson();
    }
    moves[move.name] = row;
  }
  out["grades"] = moves;
  out["gems"] = {{"earned", earned.ToJson()}, {"spent", spent.ToJson()}};
  Json adsOut = Json::object();
  for (const char* format : {"interstitial", "rewarded"}) {
    adsOut[format] = {{"requested", ads[format]["requested"]},
                      {"shown", ads[format]["shown"]},
                      {"rewarded", ads[format]["rewarded"]},
                      {"failed", ads[format]["failed"]}};
    // PrintText reads this key without checking for it, so it has to be written even when the
    // count is zero.
    if (std::string(format) == "interstitial") adsOut[format]["paced"] = ads[format]["paced"];
  }
  out["ads"] = adsOut;
  return out;
}

// Returns text even for numbers, which lets the tables pad a count and a dash with the same string
// format.
std::string Cell(const Json& value) {
  return value.is_null() ? "-" : value.dump();
}

// Expects the exact shape Summarise builds: the summary is constant here, and indexing a constant
// object by a key it lacks is undefined, so a key renamed there must be renamed here. Output goes
// through both cout and printf, which keep their order only while the standard streams stay
// synchronised.
void PrintText(const Json& summary, const std::filesystem::path& file) {
  std::cout << "Analytics of " << file.string() << " (" << summary["events"] << " events)\n";
  std::cout << "Sessions:         " << summary["sessions"] << "\n";
  std::cout << "Levels started:   " << summary["levels"]["started"] << "\n";
  std::cout << "Levels completed: " << summary["levels"]["completed"] << "\n\n";
  std::cout << "Completion by level\n  level  started  completed\n";
  for (const Json& row : summary["funnel"]) {
    std::printf("  %5s  %7s  %9s\n", Cell(row["level"]).c_str(), Cell(row["started"]).c_str(),
                Cell(row["completed"]).c_str());
  }
  std::cout << "\nGrades by move (- where the game does not send the grade)\n"
               "  move    perfect  good  average  fall\n";
  // The ordered JSON type keeps insertion order, so the moves print in the order of kMoves.
  for (const auto& [move, row] : summary["grades"].items()) {
    std::printf("  %-6s  %7s  %4s  %7s  %4s\n", move.c_str(), Cell(row["perfect"]).c_str(),
                Cell(row["good"]).c_str(), Cell(row["average"]).c_str(), Cell(row["fall"]).c_str());
  }
  std::cout << "\nGems earned: " << Cell(summary["gems"]["earned"])
            << "   spent: " << Cell(summary["gems"]["spent"]) << "\n\n";
  std::cout << "Ads           requested  shown  rewarded  failed\n";
  for (const char* format : {"interstitial", "rewarded"}) {
    const Json& row = summary["ads"][format];
    std::printf("  %-12s %9s  %5s  %8s  %6s\n", format, Cell(row["requested"]).c_str(),
                Cell(row["shown"]).c_str(), Cell(row["rewarded"]).c_str(),
                Cell(row["failed"]).c_str());
  }
  if (summary["ads"]["interstitial"]["paced"].get<long long>() > 0) {
    std::cout << "  (" << summary["ads"]["interstitial"]["paced"]
              << " interstitial requests were held back by pacing)\n";
  }
}

}  // namespace

// Returns 1 when the log cannot be opened and 0 when it opens, even if it holds no events.
int main(int argc, char** argv) {
  CLI::App cli{"axel-report: what the analytics log of a data directory says about play"};
  std::string dataDir;
  bool json = false;
  cli.add_option("--data-dir", dataDir, "the game's data directory (default: the player's)");
  cli.add_flag("--json", json, "machine-readable output");
  if (const std::optional<int> status = tools::ParseCommandLine(cli, argc, argv)) return *status;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // An unset variable is a null pointer, so it is replaced by empty text before the call.
  const std::filesystem::path directory =
      engine::ChooseDataDirectory(dataDir, xdg ? xdg : "", home ? home : "");
  const std::filesystem::path file = directory / kits::AnalyticsRecorder::kFileName;
  // Set before the log is opened, so that messages below an error are already dropped while it is
  // opened and read.
  engine::Log::SetLevel(engine::LogLevel::Error);
  const auto log = engine::EventLog::OpenForReading(file);
  if (!log) {
    // Only a missing file gets this message; a file that exists but cannot be opened ends with the
    // status alone.
    if (!std::filesystem::exists(file)) {
      std::cout << "no analytics database at " << file.string() << "\n";
    }
    return 1;
  }
  const std::vector<engine::EventLogRecord> records = log->ReadAll();
  // Comes before the choice of format, so an empty log gives this sentence with --json as well.
  if (records.empty()) {
    std::cout << "the analytics database " << file.string() << " holds no events yet\n";
    return 0;
  }
  const Json summary = Summarise(records);
  if (json) {
    std::cout << summary.dump(2) << "\n";
  } else {
    PrintText(summary, file);
  }
  return 0;
}

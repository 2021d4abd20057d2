#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// Prints the usual table and keeps each benchmark's median CPU time per iteration, so that a
// program can print its ratios against the reference it measured in the same run. Keys are
// "Name" or "Name/args" as the table shows them.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        const std::string& args = run.run_name.args;
        medians[run.run_name.function_name + (args.empty() ? "" : "/" + args)] =
            run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // 0 for a benchmark that did not run (filtered out).
  double Median(const std::string& name) const {
    const auto found = medians.find(name);
    return found == medians.end() ? 0.0 : found->second;
  }

  std::map<std::string, double> medians;
};

}  // namespace bench

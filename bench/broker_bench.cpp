// MessageBroker::Publish against the plainest way to call a list of handlers (a loop over a
// vector of std::function) and against Boost.Signals2, each with 1 and 10 receivers running the
// same handler. The broker has to stay within 1.5x of the loop and beat Signals2; the ratios are
// printed after the table.
#include <benchmark/benchmark.h>

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/rx/MessageBroker.h"

namespace {

struct AddToWallet {
  int amount = 1;
};

int64_t g_total = 0;

void Handle(const AddToWallet& record) {
  g_total += record.amount;
  benchmark::DoNotOptimize(g_total);
}

void VectorLoop(benchmark::State& state) {
  std::vector<std::function<void(const AddToWallet&)>> handlers;
  for (int64_t i = 0; i < state.range(0); ++i)
    handlers.emplace_back([](const AddToWallet& r) { Handle(r); });
  const AddToWallet record{2};
  for (auto _ : state) {
    for (const auto& handler : handlers)
      handler(record);
  }
}

void BrokerPublish(benchmark::State& state) {
  // A running engine, so that the trace check takes the path a game takes.
  engine::Engine engine;
  engine::rx::MessageBroker broker;
  for (int64_t i = 0; i < state.range(0); ++i)
    broker.Receive<AddToWallet>().Subscribe([](const AddToWallet& r) { Handle(r); });
  const AddToWallet record{2};
  for (auto _ : state)
    broker.Publish(record);
}

void Signals2(benchmark::State& state) {
  boost::signals2::signal<void(const AddToWallet&)> signal;
  for (int64_t i = 0; i < state.range(0); ++i)
    signal.connect([](const AddToWallet& r) { Handle(r); });
  const AddToWallet record{2};
  for (auto _ : state)
    signal(record);
}

// Medians of several runs: the machine is shared with builds, and single runs wander.
BENCHMARK(VectorLoop)->Arg(1)->Arg(10)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BrokerPublish)->Arg(1)->Arg(10)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(Signals2)->Arg(1)->Arg(10)->Repetitions(7)->ReportAggregatesOnly(true);

// Keeps each benchmark's median time per iteration so that main can print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* receivers : {"1", "10"}) {
    const std::string suffix = std::string("/") + receivers;
    const double loop = reporter.times["VectorLoop" + suffix];
    const double broker = reporter.times["BrokerPublish" + suffix];
    const double signals = reporter.times["Signals2" + suffix];
    if (loop <= 0.0 || broker <= 0.0 || signals <= 0.0) continue;
    std::printf(
        "%s receiver(s): broker / vector loop = %.2f (target <= 1.5), "
        "broker / signals2 = %.2f (target < 1)\n",
        receivers, broker / loop, broker / signals);
  }
  benchmark::Shutdown();
}

// MessageBroker::Publish against the plainest way to call a list of handlers (a loop over a
// vector of std::function) and against Boost.Signals2, each with 1 and 10 receivers running the
// same handler. The broker has to stay within 1.5x of the loop and beat Signals2; the ratios are
// printed after the table.
#include <benchmark/benchmark.h>

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/MedianReporter.h"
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
  // A running engine, so that the trace check takes the path a game takes, and a broker held
  // the way the game's event bus holds its own.
  engine::Engine engine;
  const auto broker = std::make_unique<engine::rx::MessageBroker>();
  for (int64_t i = 0; i < state.range(0); ++i)
    broker->Receive<AddToWallet>().Subscribe([](const AddToWallet& r) { Handle(r); });
  const AddToWallet record{2};
  for (auto _ : state)
    broker->Publish(record);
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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* receivers : {"1", "10"}) {
    const std::string suffix = std::string("/") + receivers;
    const double loop = reporter.Median("VectorLoop" + suffix);
    const double broker = reporter.Median("BrokerPublish" + suffix);
    const double signals = reporter.Median("Signals2" + suffix);
    if (loop <= 0.0 || broker <= 0.0 || signals <= 0.0) continue;
    std::printf(
        "%s receiver(s): broker / vector loop = %.2f (target <= 1.5), "
        "broker / signals2 = %.2f (target < 1)\n",
        receivers, broker / loop, broker / signals);
  }
  benchmark::Shutdown();
}

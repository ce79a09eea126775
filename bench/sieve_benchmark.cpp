// The block-by-block schedule against the straightforward one and the floor
// of the data model, side by side in one run so that their ratios are read
// from the same conditions. With --sweep, from 10^3 up to the largest bound
// (several minutes and about 2 GB of memory); otherwise 10^6 to 10^8.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "data_model_floor.hpp"
#include "eratosthenes_sieve.hpp"
#include "straightforward_sieve.hpp"

namespace {

template <int (*countPrimes)(int)>
void benchmarkSchedule(benchmark::State& state) {
  const auto upperBound = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(countPrimes(upperBound));
  }
  state.counters["entries/s"] = benchmark::Counter(static_cast<double>(upperBound) + 1,
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

int fillAndScan(int upperBound) { return fillStoreAndScan(upperBound, 0); }

std::vector<std::int64_t> boundsToRun(bool sweep) {
  if (!sweep) {
    return {1'000'000, 10'000'000, 100'000'000};
  }
  std::vector<std::int64_t> bounds;
  for (std::int64_t bound = 1'000; bound <= kLargestUpperBound; bound *= 10) {
    bounds.push_back(bound);
  }
  bounds.push_back(kLargestUpperBound);
  return bounds;
}

// Takes --sweep out of the arguments, which Google Benchmark would reject.
bool takeSweepFlag(int& argc, char** argv) {
  bool sweep = false;
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::string_view(argv[i]) == "--sweep") {
      sweep = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return sweep;
}

}  // namespace

int main(int argc, char** argv) {
  const bool sweep = takeSweepFlag(argc, argv);
  const struct {
    const char* name;
    void (*run)(benchmark::State&);
  } schedules[] = {
      {"blocks", benchmarkSchedule<countPrimesUpTo>},
      {"straightforward", benchmarkSchedule<countPrimesStraightforwardly>},
      {"fill_and_scan_floor", benchmarkSchedule<fillAndScan>},
  };
  for (const auto& schedule : schedules) {
    auto* registered = benchmark::RegisterBenchmark(schedule.name, schedule.run);
    for (const std::int64_t bound : boundsToRun(sweep)) {
      registered->Arg(bound);
    }
    registered->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

// The block-by-block schedule against the straightforward one, side by side
// in one run so that their ratio is read from the same conditions.

#include <benchmark/benchmark.h>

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

void applyBounds(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(1'000'000)->Arg(10'000'000)->Arg(100'000'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(benchmarkSchedule<countPrimesUpTo>)->Name("blocks")->Apply(applyBounds);
BENCHMARK(benchmarkSchedule<countPrimesStraightforwardly>)
    ->Name("straightforward")
    ->Apply(applyBounds);

}  // namespace

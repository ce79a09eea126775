#include <benchmark/benchmark.h>

#include "eratosthenes_sieve.hpp"

namespace {

void countPrimes(benchmark::State& state) {
  const auto upperBound = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(countPrimesUpTo(upperBound));
  }
}

BENCHMARK(countPrimes)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

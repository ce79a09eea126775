// The block-by-block schedule against the straightforward one and the
// fill-and-scan bound, side by side in one run so that their ratios are read
// from the same conditions. With --sweep, from 10^3 up to the largest bound
// (several minutes with five repetitions, and about 2 GB of memory);
// otherwise 10^6 to 10^8, with the byte-store rates and the harness's own
// cost. The header names the CPU and the compiler.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "eratosthenes_sieve.hpp"
#include "yardsticks.hpp"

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

// The sieve's number of byte stores for 10^8 into the window of the fastest
// stores, which stays in the L1 cache, at the step given: a step of 64 or
// more puts every store on another cache line than the one before, as every
// mark of a prime from 67 up.
void benchmarkByteStoresAtStep(benchmark::State& state) {
  const auto step = static_cast<int>(state.range(0));
  std::vector<unsigned char> window(kFastestStoreWindow);
  for (auto _ : state) {
    storeOnesInWindow(window.data(), kFastestStoreWindow, kSieveMarksFor10To8, step);
    benchmark::ClobberMemory();
  }
}

// The library's own cost per iteration, with nothing to time inside. Debian
// builds Google Benchmark without NDEBUG, so it warns "Library was built as
// DEBUG"; this shows how much of the figures above that can touch.
void benchmarkHarnessOverhead(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(state.iterations());
  }
}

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

// The CPU as /proc/cpuinfo names it, with its family and model, which tell
// apart generations that share a marketing name.
std::string cpuDescription() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string name = "unknown CPU";
  std::string family = "?";
  std::string model = "?";
  for (std::string line; std::getline(cpuinfo, line) && !line.empty();) {
    const auto colon = line.find(':');
    if (colon == std::string::npos || colon + 2 > line.size()) {
      continue;
    }
    const std::string key = line.substr(0, line.find_first_of(" \t"));
    const std::string value = line.substr(colon + 2);
    if (line.starts_with("model name")) {
      name = value;
    } else if (line.starts_with("cpu family")) {
      family = value;
    } else if (key == "model") {
      model = value;
    }
  }
  return name + " (family " + family + " model " + model + ")";
}

std::string compilerDescription() {
#if defined(__clang__)
  return "clang " __clang_version__;
#elif defined(__GNUC__)
  return "g++ " __VERSION__;
#else
  return "unknown compiler";
#endif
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
      {"straightforward", benchmarkSchedule<straightforwardBaseline>},
      {"fill_and_scan_bound", benchmarkSchedule<fillAndScanBound>},
  };
  for (const auto& schedule : schedules) {
    auto* registered = benchmark::RegisterBenchmark(schedule.name, schedule.run);
    for (const std::int64_t bound : boundsToRun(sweep)) {
      registered->Arg(bound);
    }
    registered->Unit(benchmark::kMillisecond);
  }
  if (!sweep) {
    auto* stores = benchmark::RegisterBenchmark("byte_stores_at_step", benchmarkByteStoresAtStep);
    for (const int step : {1, 2, 3, 8, 16, 32, 48, 64, 67, 128}) {
      stores->Arg(step);
    }
    stores->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("harness_overhead", benchmarkHarnessOverhead);
  }
  benchmark::AddCustomContext("cpu", cpuDescription());
  benchmark::AddCustomContext("compiler", compilerDescription());
  const SieveSchedule schedule = sieveScheduleForThisCore();
  benchmark::AddCustomContext(
      "schedule_here", "blocks of " + std::to_string(schedule.blockSize / 1024) +
                           " KiB, segments of " + std::to_string(schedule.segmentSize / 1024) +
                           " KiB");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

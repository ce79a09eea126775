#include "data_model_floor.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "compile_time_primes.hpp"
#include "mark_table.hpp"
#include "table_passes.hpp"

namespace {

constexpr int kUnroll = 4;
// The smallest step: the stores at the fastest rate.
constexpr int kFastestStep = 3;

// volatile: every store is made, one byte each, and none is merged into a
// wider one or into a fill. Inlined where the step is a constant.
inline void storeOnes(volatile unsigned char* window, std::int64_t count, int step) {
  // Each sweep of the window makes this many stores, kUnroll at a time.
  const int storesPerSweep = (kByteStoreWindow / (step * kUnroll)) * kUnroll;
  for (; count >= storesPerSweep; count -= storesPerSweep) {
    for (int k = 0; k < storesPerSweep * step; k += kUnroll * step) {
      window[k] = 1;
      window[k + step] = 1;
      window[k + (2 * step)] = 1;
      window[k + (3 * step)] = 1;
    }
  }
  for (int k = 0; count > 0; k += step, --count) {
    window[k] = 1;
  }
}

constexpr int kMarkMixBound = 100'000'000;
constexpr int kMarkMixLargestPrime = 10'000;  // sqrt(kMarkMixBound)

// The primes that make marks for kMarkMixBound.
constexpr auto kMarkingPrimes = primesThrough<kMarkMixLargestPrime>();
static_assert(kMarkingPrimes.size() == 1'229);

consteval std::int64_t marksOfAllPrimes() {
  std::int64_t marks = 0;
  for (const int p : kMarkingPrimes) {
    marks += (kMarkMixBound - std::int64_t{p} * p) / p + 1;
  }
  return marks;
}
static_assert(marksOfAllPrimes() == kByteStoresFor10To8);

// The sieve's marks for kMarkMixBound, prime by prime, each at its own
// stride, into the window at the start of `entries`: the marks that fall in
// each stretch of kMarkMixWindow entries of the table are made at the same
// places in the window, so that a prime goes on from sweep to sweep as it
// goes on from block to block in the sieve, with nothing to save or look up
// in between. After each prime's marks the scan reads on, through the share
// of the table that those marks are of all of them: as in the sieve, the
// table comes back from memory while the marks are made.
int storeSieveMixAndScan(unsigned char* entries, int upperBound) {
  int zeroCount = 0;
  int scanned = 1;  // the last entry scanned so far
  std::int64_t marksMade = 0;
  for (const int prime : kMarkingPrimes) {
    const int span = kMarkMixBound - (prime * prime);  // from the prime's square to the bound
    int k = 0;
    for (int sweepFirst = 0; sweepFirst <= span; sweepFirst += kMarkMixWindow) {
      const int last = std::min(kMarkMixWindow - 1, span - sweepFirst);
      k = crossOutThrough(entries, k, prime, last) - kMarkMixWindow;
    }
    // A step known only at run time lets the compiler merge no stores, and
    // this keeps it from dropping any.
    benchmark::ClobberMemory();
    marksMade += span / prime + 1;
    const auto scanThrough =
        static_cast<int>(std::int64_t{upperBound} * marksMade / kByteStoresFor10To8);
    zeroCount += countUnmarked(entries, scanned + 1, scanThrough);
    scanned = scanThrough;
  }
  return zeroCount;
}

}  // namespace

int fillMarkAndScan(int upperBound, YardstickMarks marks) {
  const std::size_t tableSize = static_cast<std::size_t>(upperBound) + 1;
  const MarkTable table = allocateMarkTable(tableSize);
  unsigned char* const entries = table.get();
  std::memset(entries, 0, tableSize);
  benchmark::DoNotOptimize(entries);
  switch (marks) {
    case YardstickMarks::kNone:
      break;
    case YardstickMarks::kFastestRate:
      storeOnes(entries, kByteStoresFor10To8, kFastestStep);
      break;
    case YardstickMarks::kSieveMix:
      return storeSieveMixAndScan(entries, upperBound);
  }
  benchmark::ClobberMemory();  // the scan reads what is there, not assumed zeros
  return countUnmarked(entries, 2, upperBound);
}

void storeOnesInWindow(unsigned char* window, std::int64_t count, int step) {
  storeOnes(window, count, step);
}

#include "yardsticks.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "compile_time_primes.hpp"
#include "mark_table.hpp"
#include "straightforward_sieve.hpp"
#include "table_passes.hpp"

namespace {

constexpr int kUnroll = 4;

// volatile: every store is made, one byte each, and none is merged into a
// wider one or into a fill. Inlined where the step is a constant.
inline void storeOnes(volatile unsigned char* window, int windowSize, std::int64_t count,
                      int step) {
  // Each sweep of the window makes this many stores, kUnroll at a time.
  const int storesPerSweep = (windowSize / (step * kUnroll)) * kUnroll;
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

// The table of upperBound + 1 entries, allocated and filled as the sieve
// does it.
MarkTable filledTable(int upperBound) {
  const std::size_t tableSize = static_cast<std::size_t>(upperBound) + 1;
  MarkTable table = allocateMarkTable(tableSize);
  std::memset(table.get(), 0, tableSize);
  benchmark::DoNotOptimize(table.get());
  return table;
}

// How many of the sieve's marks for 10^8 fall at or below entry `last`, if
// they were spread evenly over the table: a stretch's share of them.
std::int64_t marksThrough(int last) {
  return kSieveMarksFor10To8 * (std::int64_t{last} + 1) / (std::int64_t{kYardstickBound} + 1);
}

// The reference's window: the size in which the sieve's own mix of marks
// ran fastest where it was measured, at 1.3.0.
constexpr int kSieveMarksWindow = 32 * 1024;
constexpr int kLargestMarkingPrime = 10'000;  // sqrt(kYardstickBound)
constexpr auto kMarkingPrimes = primesThrough<kLargestMarkingPrime>();
static_assert(kMarkingPrimes.size() == 1'229);

consteval std::int64_t marksOfAllPrimes() {
  std::int64_t marks = 0;
  for (const int p : kMarkingPrimes) {
    marks += (kYardstickBound - std::int64_t{p} * p) / p + 1;
  }
  return marks;
}
static_assert(marksOfAllPrimes() == kSieveMarksFor10To8);

}  // namespace

int fillAndScanBound(int upperBound) {
  const MarkTable table = filledTable(upperBound);
  benchmark::ClobberMemory();  // the scan reads what is there, not assumed zeros
  return countUnmarked(table.get(), 2, upperBound);
}

int storeRateBound() {
  const MarkTable table = filledTable(kYardstickBound);
  storeOnes(table.get(), kFastestStoreWindow, kSieveMarksFor10To8, kFastestStoreStep);
  return countUnmarked(table.get(), 0, kFastestStoreWindow - 1);
}

int cachedCountBound() {
  const MarkTable table = filledTable(kYardstickBound);
  unsigned char* const entries = table.get();
  int zeroCount = 0;
  for (int first = 0; first <= kYardstickBound; first += kFastestStoreWindow) {
    const int last = std::min(first + kFastestStoreWindow - 1, kYardstickBound);
    storeOnes(entries + first, last - first + 1, marksThrough(last) - marksThrough(first - 1),
              kFastestStoreStep);
    zeroCount += countUnmarked(entries, first, last);
  }
  return zeroCount;
}

// The marks that fall in each stretch of kSieveMarksWindow entries of the
// table are made at the same places in the window, so that a prime goes on
// from sweep to sweep as it goes on from block to block in the sieve, with
// nothing to save or look up in between. After each prime's marks the scan
// reads on through the share of the table that those marks are of all of
// them: as in the sieve, the table comes back from memory while the marks
// are made.
int sieveMarksReference() {
  const MarkTable table = filledTable(kYardstickBound);
  unsigned char* const entries = table.get();
  int zeroCount = 0;
  int scanned = 1;  // the last entry scanned so far
  std::int64_t marksMade = 0;
  for (const int prime : kMarkingPrimes) {
    const int span = kYardstickBound - (prime * prime);  // from the prime's square to the bound
    int k = 0;
    for (int sweepFirst = 0; sweepFirst <= span; sweepFirst += kSieveMarksWindow) {
      const int last = std::min(kSieveMarksWindow - 1, span - sweepFirst);
      k = crossOutThrough(entries, k, prime, last) - kSieveMarksWindow;
    }
    // A step known only at run time lets the compiler merge no stores, and
    // this keeps it from dropping any.
    benchmark::ClobberMemory();
    marksMade += span / prime + 1;
    const auto scanThrough =
        static_cast<int>(std::int64_t{kYardstickBound} * marksMade / kSieveMarksFor10To8);
    zeroCount += countUnmarked(entries, scanned + 1, scanThrough);
    scanned = scanThrough;
  }
  return zeroCount;
}

int straightforwardBaseline(int upperBound) {
  const MarkTable table = allocateMarkTable(static_cast<std::size_t>(upperBound) + 1);
  return countPrimesStraightforwardlyIn(table.get(), upperBound);
}

void storeOnesInWindow(unsigned char* window, int windowSize, std::int64_t count, int step) {
  storeOnes(window, windowSize, count, step);
}

#include "data_model_floor.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "mark_table.hpp"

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

// Runs only in the compiler: the primes that make marks for kMarkMixBound.
template <std::size_t kCount>
consteval std::array<int, kCount> primesThroughLargest() {
  std::array<bool, kMarkMixLargestPrime + 1> composite{};
  std::array<int, kCount> primes{};
  std::size_t found = 0;
  for (int m = 2; m <= kMarkMixLargestPrime; ++m) {
    if (!composite[static_cast<std::size_t>(m)]) {
      primes.at(found++) = m;
      for (int k = m * m; k <= kMarkMixLargestPrime; k += m) {
        composite[static_cast<std::size_t>(k)] = true;
      }
    }
  }
  return primes;
}

constexpr auto kMarkingPrimes = primesThroughLargest<1'229>();

consteval std::int64_t marksOfAllPrimes() {
  std::int64_t marks = 0;
  for (const int p : kMarkingPrimes) {
    marks += (kMarkMixBound - std::int64_t{p} * p) / p + 1;
  }
  return marks;
}
static_assert(marksOfAllPrimes() == kByteStoresFor10To8);

// Each prime's marks at its own stride, in sweeps over the window: each
// sweep goes on from where the one before left the window, as the prime's
// marks go on from block to block, but with nothing to save or look up.
void storeSieveMix(volatile unsigned char* window) {
  for (const int prime : kMarkingPrimes) {
    std::int64_t count = (kMarkMixBound - std::int64_t{prime} * prime) / prime + 1;
    int k = 0;
    while (count > 0) {
      const int last =
          static_cast<int>(std::min<std::int64_t>(kMarkMixWindow - 1, k + (count - 1) * prime));
      const int threeSteps = 3 * prime;
      const int first = k;
      for (; k <= last - threeSteps; k += 4 * prime) {
        window[k] = 1;
        window[k + prime] = 1;
        window[k + (2 * prime)] = 1;
        window[k + threeSteps] = 1;
      }
      for (; k <= last; k += prime) {
        window[k] = 1;
      }
      count -= (k - first) / prime;
      k -= kMarkMixWindow;
      k = k < 0 ? 0 : k;
    }
  }
}

}  // namespace

int fillMarkAndScan(int upperBound, YardstickMarks marks) {
  const std::size_t tableSize = static_cast<std::size_t>(upperBound) + 1;
  const MarkTable table = allocateMarkTable(tableSize);
  unsigned char* const entries = table.get();
  std::memset(entries, 0, tableSize);
  switch (marks) {
    case YardstickMarks::kNone:
      break;
    case YardstickMarks::kFastestRate:
      storeOnes(entries, kByteStoresFor10To8, kFastestStep);
      break;
    case YardstickMarks::kSieveMix:
      storeSieveMix(entries);
      break;
  }
  benchmark::DoNotOptimize(entries);
  benchmark::ClobberMemory();  // the scan reads what is there, not assumed zeros
  int zeroCount = 0;
  for (int m = 2; m <= upperBound; ++m) {
    if (entries[m] == 0) {
      ++zeroCount;
    }
  }
  return zeroCount;
}

void storeOnesInWindow(unsigned char* window, std::int64_t count, int step) {
  storeOnes(window, count, step);
}

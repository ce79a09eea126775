#include "eratosthenes_sieve.hpp"

#include <array>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <span>
#include <stdexcept>
#include <string>

#include "mark_table.hpp"

namespace {

// The largest candidate whose square can lie at or below kLargestUpperBound.
constexpr int kLargestCandidate = 46'339;
static_assert(kLargestCandidate * kLargestCandidate <= kLargestUpperBound &&
              (kLargestCandidate + 1) * (kLargestCandidate + 1) > kLargestUpperBound);

// Runs only in the compiler, to size the per-prime state exactly.
consteval int countPrimesThroughLargestCandidate() {
  constexpr auto kLast = static_cast<std::size_t>(kLargestCandidate);
  std::array<bool, kLast + 1> composite{};
  int count = 0;
  for (std::size_t m = 2; m <= kLast; ++m) {
    if (!composite[m]) {
      ++count;
      for (std::size_t k = m * m; k <= kLast; k += m) {
        composite[k] = true;
      }
    }
  }
  return count;
}

// Room for every prime that ever crosses anything out (4,792 of them), so
// their state lives on the stack rather than in a second allocation.
constexpr int kMaxSievingPrimes = countPrimesThroughLargestCandidate();
static_assert(kMaxSievingPrimes == 4'792);

// Primes from this one up make at most 16 marks in a block. Once no candidate
// is left to examine, they are crossed out one segment of this many entries
// (four blocks, well inside the L2 cache) at a time.
constexpr int kSmallPrimeLimit = kSieveBlockSize / 16;
constexpr int kSieveSegmentSize = 4 * kSieveBlockSize;

struct SievingPrime {
  int prime;
  int nextMultiple;  // the next entry this prime crosses out
};

// Crosses out k = first, first + step, ... while k <= last and returns the
// first multiple past last. The limits are written as last - 3 * step so
// that nothing is added past INT_MAX near the largest bound.
int crossOutThrough(unsigned char* marks, int first, int step, int last) {
  // Every step is a prime. Saying so keeps the compiler from adding a copy of
  // the loop for step 1 that would fill runs of entries with vector stores.
  if (step < 2) {
    __builtin_unreachable();
  }
  int k = first;
  const int threeSteps = 3 * step;
  while (k <= last - threeSteps) {
    marks[k] = 1;
    marks[k + step] = 1;
    marks[k + (2 * step)] = 1;
    marks[k + threeSteps] = 1;
    k += 4 * step;
  }
  for (; k <= last; k += step) {
    marks[k] = 1;
  }
  return k;
}

// Moves every prime in `primes` on through entry `last`.
void crossOutAllThrough(unsigned char* marks, std::span<SievingPrime> primes, int last) {
  for (SievingPrime& p : primes) {
    p.nextMultiple = crossOutThrough(marks, p.nextMultiple, p.prime, last);
  }
}

// The last entry of the range of `size` entries that starts at `first`, cut
// off at `limit`; written so that nothing is added past INT_MAX.
int lastEntryOfRange(int first, int size, int limit) {
  return limit - first < size ? limit : first + size - 1;
}

}  // namespace

int countPrimesUpTo(int upperBound) {
  if (upperBound < 0) {
    return 0;  // No prime lies at or below a negative bound.
  }
  if (upperBound > kLargestUpperBound) {
    throw std::out_of_range("upper bound " + std::to_string(upperBound) +
                            " is above the largest supported bound " +
                            std::to_string(kLargestUpperBound));
  }

  const int n = upperBound;
  const std::size_t tableSize = static_cast<std::size_t>(n) + 1;
  const MarkTable table = allocateMarkTable(tableSize);
  unsigned char* const marks = table.get();
  std::memset(marks, 0, tableSize);  // 0: not crossed out, 1: composite

  // Crossing a prime's multiples out across the whole table at once would
  // put nearly every mark on a cache line of its own. Instead every prime
  // found so far makes its marks in one block while that block sits in the
  // L1 cache, then resumes in the next block where it stopped. Primes from
  // kSmallPrimeLimit up make only a few marks per block, and picking up where
  // they stopped costs about as much as the marks themselves, so once no
  // candidates are left they go through a whole segment of blocks at a time.
  std::array<SievingPrime, kMaxSievingPrimes> sievingPrimes;
  std::size_t sievingPrimeCount = 0;
  std::size_t smallPrimeCount = 0;  // the primes below kSmallPrimeLimit come first
  int primeCount = 0;
  int m = 2;
  for (int segmentFirst = 0; segmentFirst <= n;) {
    const int segmentLast = lastEntryOfRange(segmentFirst, kSieveSegmentSize, n);
    for (int blockFirst = segmentFirst; blockFirst <= segmentLast;) {
      const int blockLast = lastEntryOfRange(blockFirst, kSieveBlockSize, segmentLast);
      // A composite has a prime factor no greater than its square root, so
      // only candidates up to sqrt(n) cross anything out. Each is examined
      // once the marks of all smaller primes have reached the end of its block.
      const bool candidatesLeft = m * m <= n;
      const std::size_t primesThisBlock = candidatesLeft ? sievingPrimeCount : smallPrimeCount;
      crossOutAllThrough(marks, std::span(sievingPrimes.data(), primesThisBlock), blockLast);
      for (; m <= blockLast && m * m <= n; ++m) {
        if (marks[m] == 0) {
          ++primeCount;
          // Smaller multiples of m were crossed out by smaller primes.
          sievingPrimes[sievingPrimeCount++] = {
              .prime = m, .nextMultiple = crossOutThrough(marks, m * m, m, blockLast)};
          if (m < kSmallPrimeLimit) {
            smallPrimeCount = sievingPrimeCount;
          }
        }
      }
      blockFirst = blockLast + 1;
    }
    crossOutAllThrough(marks,
                       std::span(sievingPrimes.data(), sievingPrimeCount).subspan(smallPrimeCount),
                       segmentLast);
    segmentFirst = segmentLast + 1;
  }
  for (; m <= n; ++m) {
    if (marks[m] == 0) {
      ++primeCount;
    }
  }
  return primeCount;
}

void runEratosthenesSieve(int upperBound) {
  const int primeCount = countPrimesUpTo(upperBound);
  // The flush is part of the contract: the line is out when the call returns.
  std::cout << primeCount << std::endl;  // NOLINT(performance-avoid-endl)
}

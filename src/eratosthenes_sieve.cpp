#include "eratosthenes_sieve.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <span>
#include <stdexcept>
#include <string>

#include "compile_time_primes.hpp"
#include "mark_table.hpp"
#include "table_passes.hpp"

namespace {

// The largest candidate whose square can lie at or below kLargestUpperBound.
constexpr int kLargestCandidate = 46'339;
static_assert(kLargestCandidate * kLargestCandidate <= kLargestUpperBound &&
              (kLargestCandidate + 1) * (kLargestCandidate + 1) > kLargestUpperBound);

// Room for every prime that ever crosses anything out (4,792 of them).
constexpr int kMaxSievingPrimes = primeCountThrough<kLargestCandidate>();
static_assert(kMaxSievingPrimes == 4'792);

// A candidate is examined only once its block has been crossed out by every
// prime below it: each block is crossed out by the primes found so far, up
// to and including those found among its own candidates, before the next
// candidate in it is examined. A composite candidate c has a prime factor p
// with p * p <= c, which was found before c, and whose marks run from p * p
// through the end of c's block, so c is crossed out when it is examined,
// whatever the block size; the tests hold this at the largest bound and at
// bounds whose square root lies past the first block, with the smallest and
// the largest block.

struct SievingPrime {
  int prime;
  int nextMultiple;  // the next entry this prime crosses out
};

// Moves every prime in `primes` on through entry `last`.
void crossOutAllThrough(unsigned char* marks, std::span<SievingPrime> primes, int last) {
  for (SievingPrime& p : primes) {
    p.nextMultiple = crossOutThrough(marks, p.nextMultiple, p.prime, last);
  }
}

// The primes found so far. Their state lives on the stack rather than in a
// second allocation.
struct SievingPrimes {
  std::array<SievingPrime, kMaxSievingPrimes> entries;
  std::size_t count = 0;

  // Crosses out the new prime's multiples through entry `last`.
  void add(unsigned char* marks, int prime, int last) {
    // Smaller multiples of the prime were crossed out by smaller primes.
    entries[count++] = {.prime = prime,
                        .nextMultiple = crossOutThrough(marks, prime * prime, prime, last)};
  }
  std::span<SievingPrime> found() { return std::span(entries).first(count); }
};

// The last entry of the range of `size` entries that starts at `first`, cut
// off at `limit`; written so that nothing is added past INT_MAX.
int lastEntryOfRange(int first, int size, int limit) {
  return limit - first < size ? limit : first + size - 1;
}

}  // namespace

int sieveBlockSizeFor(long l1DataCacheBytes) {
  if (l1DataCacheBytes <= 0) {
    return kFallbackSieveBlockSize;
  }
  const long l1 =
      std::clamp(l1DataCacheBytes, long{kSmallestL1DataCache}, long{kLargestL1DataCache});
  return static_cast<int>(l1 / kCacheWaySize * kCacheWaySize) - kCacheLeftToTheRest;
}

// On x86 the C library has this from the processor itself (cpuid) when the
// process starts; elsewhere it may ask the kernel. The count never depends
// on it: every block size gives the same table.
int sieveBlockSizeForThisCore() { return sieveBlockSizeFor(sysconf(_SC_LEVEL1_DCACHE_SIZE)); }

int countPrimesUpTo(int upperBound) {
  return countPrimesUpTo(upperBound, sieveBlockSizeForThisCore());
}

int countPrimesUpTo(int upperBound, int blockSize) {
  if (blockSize < 1) {
    throw std::invalid_argument("block size " + std::to_string(blockSize) + " is below 1");
  }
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

  // Every prime makes its marks in a block while the block is in the L1
  // cache, which the whole table would not be; each block is counted as
  // soon as it has its last marks, while it is still there.
  SievingPrimes sievingPrimes;
  int primesAfterCandidates = 0;
  int m = 2;  // the next candidate to examine
  for (int blockFirst = 0; blockFirst <= n;) {
    const int blockLast = lastEntryOfRange(blockFirst, blockSize, n);
    crossOutAllThrough(marks, sievingPrimes.found(), blockLast);
    // A composite has a prime factor no greater than its square root, so
    // only candidates up to sqrt(n) cross anything out. m never passes
    // kLargestCandidate + 1, so its square cannot overflow.
    for (; m <= blockLast && m * m <= n; ++m) {
      if (marks[m] == 0) {
        sievingPrimes.add(marks, m, blockLast);
      }
    }
    // The primes among the candidates below m are the sieving primes; 0 and
    // 1 are never candidates.
    primesAfterCandidates += countUnmarked(marks, std::max(blockFirst, m), blockLast);
    blockFirst = blockLast + 1;
  }
  return static_cast<int>(sievingPrimes.count) + primesAfterCandidates;
}

void runEratosthenesSieve(int upperBound) {
  const int primeCount = countPrimesUpTo(upperBound);
  // The flush is part of the contract: the line is out when the call returns.
  std::cout << primeCount << std::endl;  // NOLINT(performance-avoid-endl)
}

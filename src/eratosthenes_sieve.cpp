#include "eratosthenes_sieve.hpp"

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

// Primes below this one make their marks block by block. Larger ones make
// at most 16 marks in a block, about what picking one up again costs, so
// they go through a segment of four blocks, which stays in the L2 cache, at
// a time.
constexpr int kSmallPrimeLimit = kSieveBlockSize / 16;
constexpr int kSmallPrimeCount = primeCountThrough<kSmallPrimeLimit - 1>();
constexpr int kSieveSegmentSize = 4 * kSieveBlockSize;
// Every candidate lies in the first segment, so the candidates are done once
// it has been crossed out; and every composite candidate has a prime factor
// below kSmallPrimeLimit, so the small primes alone have crossed it out by
// the time it is examined.
static_assert(kSieveSegmentSize > kLargestCandidate);
static_assert(kSmallPrimeLimit * kSmallPrimeLimit > kLargestCandidate);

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

// The primes found so far, in increasing order, so that the first
// kSmallPrimeCount of them are the small ones. Their state lives on the
// stack rather than in a second allocation.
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
  std::span<SievingPrime> small() {
    return found().first(std::min(count, std::size_t{kSmallPrimeCount}));
  }
  std::span<SievingPrime> large() { return found().subspan(small().size()); }
};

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

  // Marks made block by block (a segment at a time for the large primes)
  // stay in the cache, as the whole table would not; each segment is
  // counted as soon as it has its last marks, while still cached.
  SievingPrimes sievingPrimes;
  int primesAfterCandidates = 0;
  int m = 2;  // the next candidate to examine
  for (int segmentFirst = 0; segmentFirst <= n;) {
    const int segmentLast = lastEntryOfRange(segmentFirst, kSieveSegmentSize, n);
    for (int blockFirst = segmentFirst; blockFirst <= segmentLast;) {
      const int blockLast = lastEntryOfRange(blockFirst, kSieveBlockSize, segmentLast);
      crossOutAllThrough(marks, sievingPrimes.small(), blockLast);
      // A composite has a prime factor no greater than its square root, so
      // only candidates up to sqrt(n) cross anything out. m never passes
      // kLargestCandidate + 1, so its square cannot overflow.
      for (; m <= blockLast && m * m <= n; ++m) {
        if (marks[m] == 0) {
          sievingPrimes.add(marks, m, blockLast);
        }
      }
      blockFirst = blockLast + 1;
    }
    crossOutAllThrough(marks, sievingPrimes.large(), segmentLast);
    // The primes among the candidates below m are the sieving primes; 0 and
    // 1 are never candidates.
    primesAfterCandidates += countUnmarked(marks, std::max(segmentFirst, m), segmentLast);
    segmentFirst = segmentLast + 1;
  }
  return static_cast<int>(sievingPrimes.count) + primesAfterCandidates;
}

void runEratosthenesSieve(int upperBound) {
  const int primeCount = countPrimesUpTo(upperBound);
  // The flush is part of the contract: the line is out when the call returns.
  std::cout << primeCount << std::endl;  // NOLINT(performance-avoid-endl)
}

#include "eratosthenes_sieve.hpp"

#include <array>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <span>
#include <stdexcept>
#include <string>

#include "mark_table.hpp"
#include "table_passes.hpp"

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

// Room for every prime that ever crosses anything out (4,792 of them).
constexpr int kMaxSievingPrimes = countPrimesThroughLargestCandidate();
static_assert(kMaxSievingPrimes == 4'792);

// Primes from this one up make at most 16 marks in a block, and picking one
// up again costs about as much as its marks: once no candidate is left to
// examine, they are crossed out one segment of four blocks at a time. A
// segment (64 KiB) stays in the L2 cache of any common core while it is
// crossed out and counted, and holds every candidate up to the square root
// of the largest bound, so that only the first segment examines candidates.
// Where measured, twice or half that limit, or segments of eight blocks, ran
// no faster.
constexpr int kSmallPrimeLimit = kSieveBlockSize / 16;
constexpr int kSieveSegmentSize = 4 * kSieveBlockSize;
static_assert(kSieveSegmentSize > kLargestCandidate);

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

// The primes found so far, in the order found, so that those below
// kSmallPrimeLimit come first. Their state lives on the stack rather than
// in a second allocation.
struct SievingPrimes {
  std::array<SievingPrime, kMaxSievingPrimes> entries;
  std::size_t count = 0;
  std::size_t smallCount = 0;

  // Crosses out the new prime's multiples through entry `last`.
  void add(unsigned char* marks, int prime, int last) {
    // Smaller multiples of the prime were crossed out by smaller primes.
    entries[count++] = {.prime = prime,
                        .nextMultiple = crossOutThrough(marks, prime * prime, prime, last)};
    if (prime < kSmallPrimeLimit) {
      smallCount = count;
    }
  }
  std::span<SievingPrime> all() { return {entries.data(), count}; }
  std::span<SievingPrime> small() { return {entries.data(), smallCount}; }
  std::span<SievingPrime> large() { return all().subspan(smallCount); }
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

  // Crossing a prime's multiples out across the whole table at once would
  // put nearly every mark on a cache line of its own. Instead every prime
  // found so far makes its marks in one block while that block sits in the
  // L1 cache, then resumes in the next block where it stopped. Primes from
  // kSmallPrimeLimit up make only a few marks per block, and picking up where
  // they stopped costs about as much as the marks themselves, so once no
  // candidates are left they go through a whole segment of blocks at a time.
  // A segment that has had its last marks is counted at once, while it is
  // still in the cache, rather than read again from memory at the end.
  SievingPrimes sievingPrimes;
  int primeCount = 0;
  int m = 2;
  // Once false, stays false: m then runs on to n + 1, whose square would overflow.
  bool candidatesLeft = m * m <= n;
  for (int segmentFirst = 0; segmentFirst <= n;) {
    const int segmentLast = lastEntryOfRange(segmentFirst, kSieveSegmentSize, n);
    for (int blockFirst = segmentFirst; blockFirst <= segmentLast;) {
      const int blockLast = lastEntryOfRange(blockFirst, kSieveBlockSize, segmentLast);
      crossOutAllThrough(marks, candidatesLeft ? sievingPrimes.all() : sievingPrimes.small(),
                         blockLast);
      // A composite has a prime factor no greater than its square root, so
      // only candidates up to sqrt(n) cross anything out. Each is examined
      // once the marks of all smaller primes have reached the end of its block.
      if (candidatesLeft) {
        for (; m <= blockLast && m * m <= n; ++m) {
          if (marks[m] == 0) {
            ++primeCount;
            sievingPrimes.add(marks, m, blockLast);
          }
        }
        candidatesLeft = m * m <= n;  // m is at most kLargestCandidate + 1 here
      }
      blockFirst = blockLast + 1;
    }
    crossOutAllThrough(marks, sievingPrimes.large(), segmentLast);
    // The last segment always ends with no candidates left, since they all
    // lie at or below n: every entry from the last candidate on is counted.
    if (!candidatesLeft) {
      primeCount += countUnmarked(marks, m, segmentLast);
      m = segmentLast + 1;
    }
    segmentFirst = segmentLast + 1;
  }
  return primeCount;
}

void runEratosthenesSieve(int upperBound) {
  const int primeCount = countPrimesUpTo(upperBound);
  // The flush is part of the contract: the line is out when the call returns.
  std::cout << primeCount << std::endl;  // NOLINT(performance-avoid-endl)
}

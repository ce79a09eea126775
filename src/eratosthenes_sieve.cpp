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
static_assert((kSmallestSmallPrimeLimit - 1) * (kSmallestSmallPrimeLimit - 1) <=
                  kLargestCandidate &&
              kSmallestSmallPrimeLimit * kSmallestSmallPrimeLimit > kLargestCandidate);

// Room for every prime that ever crosses anything out (4,792 of them).
constexpr int kMaxSievingPrimes = primeCountThrough<kLargestCandidate>();
static_assert(kMaxSievingPrimes == 4'792);

// Why every candidate is crossed out, if composite, by the time it is
// examined, whatever the schedule: a candidate is examined only once its
// block has been crossed out by every small prime found so far, those found
// among its own block's earlier candidates included, from their squares
// through the end of the block. A composite candidate c has a prime factor
// p with p * p <= c, and so p <= 215 < smallPrimeLimit: p is small, was
// found before c, and its marks have reached c. The large primes' marks
// wait for the end of the segment, which nothing reads before then: the
// count comes after them. The tests hold this at the largest bound and at
// bounds whose square root lies past the first block and the first
// segment, with every schedule that sieveScheduleFor gives.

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

// The primes found so far, in increasing order, so that the small ones come
// first. Their state lives on the stack rather than in a second allocation.
struct SievingPrimes {
  std::array<SievingPrime, kMaxSievingPrimes> entries;
  std::size_t count = 0;
  std::size_t smallCount = 0;

  // Crosses out the new prime's multiples through entry `last`.
  void add(unsigned char* marks, int prime, int last, int smallPrimeLimit) {
    // Smaller multiples of the prime were crossed out by smaller primes.
    entries[count++] = {.prime = prime,
                        .nextMultiple = crossOutThrough(marks, prime * prime, prime, last)};
    if (prime < smallPrimeLimit) {
      smallCount = count;
    }
  }
  std::span<SievingPrime> small() { return std::span(entries).first(smallCount); }
  std::span<SievingPrime> large() { return std::span(entries).first(count).subspan(smallCount); }
};

// The last entry of the range of `size` entries that starts at `first`, cut
// off at `limit`; written so that nothing is added past INT_MAX.
int lastEntryOfRange(int first, int size, int limit) {
  return limit - first < size ? limit : first + size - 1;
}

}  // namespace

// Why each size follows from the L1 data cache, rounded down to the sizes
// that cores have (so that the tests can hold every schedule this gives);
// doc/performance.md has the measurements, CPU by CPU:
// - From 48 KiB up, one block of the cache less 8 KiB for every prime, so
//   that every mark lands in the L1 cache, and 8 KiB, two ways of an x86
//   L1, are left to the stack and the primes' state streaming through.
//   From 40 KiB up such blocks pick each prime up about as seldom as the
//   two sizes below do (3.0 M times for 10^8, against 2.7 M); where
//   measured, they ran 9.5 % faster than 1.4.0's two sizes (Ice Lake-SP)
//   or within 2 % of them (Zen 5).
// - Below 48 KiB, one block would pick each prime up too often (5.0 M
//   times in 24 KiB: 14 to 18 % slower on Zen 2). The small primes cross
//   out blocks of half the cache, the large ones segments of four blocks,
//   which spill into the L2 cache: every core met with such an L1 has
//   512 KiB of L2 or more, so its size is not asked for.
// - The small primes are those below a sixteenth of the block: a larger
//   one makes at most 16 marks in a block, about what picking it up again
//   costs. A shift takes the sixteenth, so that no build rests on the
//   compiler's seeing that block / 16 needs no divide instruction.
SieveSchedule sieveScheduleFor(long l1DataCacheBytes) {
  constexpr long kKiB = 1024;
  // Where the system does not tell: 32 KiB, the commonest size (x86 cores
  // before Ice Lake and Zen 5, and many arm64 ones).
  const long l1 = l1DataCacheBytes > 0 ? l1DataCacheBytes : 32 * kKiB;
  // The largest of the sizes from 48 KiB up that the cache holds, picked
  // without a loop: optimised for size, a loop over them stores the
  // schedule within it (armhf, s390x), where the machine-code rules allow
  // only marks.
  long cache = 0;
  if (l1 >= 128 * kKiB) {
    cache = 128 * kKiB;
  } else if (l1 >= 64 * kKiB) {
    cache = 64 * kKiB;
  } else if (l1 >= 48 * kKiB) {
    cache = 48 * kKiB;
  }
  if (cache > 0) {
    const int block = static_cast<int>(cache - (8 * kKiB));
    return {.blockSize = block, .segmentSize = block, .smallPrimeLimit = block >> 4};
  }
  const int block = static_cast<int>(l1 >= 32 * kKiB ? 16 * kKiB : 8 * kKiB);
  return {.blockSize = block, .segmentSize = 4 * block, .smallPrimeLimit = block >> 4};
}

// On x86 the C library has this from the processor itself (cpuid) when the
// process starts; elsewhere it may ask the kernel. The count never depends
// on it: every schedule gives the same table.
SieveSchedule sieveScheduleForThisCore() {
  return sieveScheduleFor(sysconf(_SC_LEVEL1_DCACHE_SIZE));
}

int countPrimesUpTo(int upperBound) {
  return countPrimesUpTo(upperBound, sieveScheduleForThisCore());
}

int countPrimesUpTo(int upperBound, SieveSchedule schedule) {
  if (schedule.blockSize < 1 || schedule.segmentSize < 1 ||
      schedule.smallPrimeLimit < kSmallestSmallPrimeLimit) {
    throw std::invalid_argument(
        "schedule of blocks of " + std::to_string(schedule.blockSize) + ", segments of " +
        std::to_string(schedule.segmentSize) + " and small primes below " +
        std::to_string(schedule.smallPrimeLimit) + ": sizes from 1 and a limit from " +
        std::to_string(kSmallestSmallPrimeLimit) + " up");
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

  SievingPrimes sievingPrimes;
  int primesAfterCandidates = 0;
  int m = 2;  // the next candidate to examine
  for (int segmentFirst = 0; segmentFirst <= n;) {
    const int segmentLast = lastEntryOfRange(segmentFirst, schedule.segmentSize, n);
    for (int blockFirst = segmentFirst; blockFirst <= segmentLast;) {
      const int blockLast = lastEntryOfRange(blockFirst, schedule.blockSize, segmentLast);
      crossOutAllThrough(marks, sievingPrimes.small(), blockLast);
      // A composite has a prime factor no greater than its square root, so
      // only candidates up to sqrt(n) cross anything out. m never passes
      // kLargestCandidate + 1, so its square cannot overflow.
      for (; m <= blockLast && m * m <= n; ++m) {
        if (marks[m] == 0) {
          sievingPrimes.add(marks, m, blockLast, schedule.smallPrimeLimit);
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

#include "eratosthenes_sieve.hpp"

#include <array>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace {

// The largest candidate whose square can lie at or below kLargestUpperBound.
constexpr int kLargestCandidate = 46'339;
static_assert(kLargestCandidate * kLargestCandidate <= kLargestUpperBound &&
              (kLargestCandidate + 1) * (kLargestCandidate + 1) > kLargestUpperBound);

// Runs only in the compiler, to size the per-prime state exactly.
consteval int countPrimesThroughLargestCandidate() {
  bool composite[kLargestCandidate + 1] = {};
  int count = 0;
  for (int m = 2; m <= kLargestCandidate; ++m) {
    if (!composite[m]) {
      ++count;
      for (int k = m * m; k <= kLargestCandidate; k += m) {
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

struct SievingPrime {
  int prime;
  int nextMultiple;  // the next entry this prime crosses out
};

// Crosses out k = first, first + step, ... while k <= last and returns the
// first multiple past last. The limits are written as last - 3 * step so
// that nothing is added past INT_MAX near the largest bound.
int crossOutThrough(unsigned char* marks, int first, int step, int last) {
  int k = first;
  const int threeSteps = 3 * step;
  while (k <= last - threeSteps) {
    marks[k] = 1;
    marks[k + step] = 1;
    marks[k + 2 * step] = 1;
    marks[k + threeSteps] = 1;
    k += 4 * step;
  }
  for (; k <= last; k += step) {
    marks[k] = 1;
  }
  return k;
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
  const auto table = std::make_unique_for_overwrite<unsigned char[]>(tableSize);
  unsigned char* const marks = table.get();
  std::memset(marks, 0, tableSize);  // 0: not crossed out, 1: composite

  // Crossing a prime's multiples out across the whole table at once would
  // put nearly every mark on a cache line of its own. Instead every prime
  // found so far makes its marks in one block while that block sits in the
  // cache, then resumes in the next block where it stopped.
  std::array<SievingPrime, kMaxSievingPrimes> sievingPrimes;
  std::size_t sievingPrimeCount = 0;
  int primeCount = 0;
  int m = 2;
  for (int blockStart = 0; blockStart <= n; blockStart += kSieveBlockSize) {
    const int blockLast = n - blockStart < kSieveBlockSize ? n : blockStart + kSieveBlockSize - 1;
    for (SievingPrime& p : std::span(sievingPrimes.data(), sievingPrimeCount)) {
      p.nextMultiple = crossOutThrough(marks, p.nextMultiple, p.prime, blockLast);
    }
    // A composite has a prime factor no greater than its square root, so
    // only candidates up to sqrt(n) cross anything out. Each is examined once
    // the marks of all smaller primes have reached the end of its block.
    for (; m <= blockLast && m * m <= n; ++m) {
      if (marks[m] == 0) {
        ++primeCount;
        // Smaller multiples of m were crossed out by smaller primes.
        sievingPrimes[sievingPrimeCount++] = {m, crossOutThrough(marks, m * m, m, blockLast)};
      }
    }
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
  std::cout << primeCount << std::endl;
}

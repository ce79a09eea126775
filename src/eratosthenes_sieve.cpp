#include "eratosthenes_sieve.hpp"

#include <cstddef>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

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

  int primeCount = 0;
  int m = 2;
  // A composite has a prime factor no greater than its square root, so only
  // candidates up to sqrt(n) need to cross anything out.
  for (; m * m <= n; ++m) {
    if (marks[m] == 0) {
      ++primeCount;
      // Smaller multiples of m were crossed out by smaller primes.
      for (int k = m * m; k <= n; k += m) {
        marks[k] = 1;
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

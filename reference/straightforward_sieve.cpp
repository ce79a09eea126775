/*
 * One walk of m from 2 to n counts unmarked entries; those up to sqrt(n) also mark their
 * multiples.
 */
#include "straightforward_sieve.hpp"

#include <cstddef>
#include <cstring>
#include <memory>

int countPrimesStraightforwardly(int upperBound) {
  const auto table =
      std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(upperBound) + 1);
  return countPrimesStraightforwardlyIn(table.get(), upperBound);
}

int countPrimesStraightforwardlyIn(unsigned char* marks, int upperBound) {
  const int n = upperBound;
  std::memset(marks, 0, static_cast<std::size_t>(n) + 1);

  int primeCount = 0;
  int m = 2;
  for (; m * m <= n; ++m) {
    if (marks[m] == 0) {
      ++primeCount;
      // Smaller multiples are already marked: for 5, 10 and 20 by 2, 15 by 3.
      for (int k = m * m; k <= n; k += m) {
        marks[k] = 1;
      }
    }
  }
  // Every composite is marked by now, so this only counts.
  for (; m <= n; ++m) {
    if (marks[m] == 0) {
      ++primeCount;
    }
  }
  return primeCount;
}

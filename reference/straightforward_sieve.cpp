#include "straightforward_sieve.hpp"

#include <cstddef>
#include <cstring>
#include <memory>

int countPrimesStraightforwardly(int upperBound) {
  const int n = upperBound;
  const std::size_t tableSize = static_cast<std::size_t>(n) + 1;
  const auto table = std::make_unique_for_overwrite<unsigned char[]>(tableSize);
  unsigned char* const marks = table.get();
  std::memset(marks, 0, tableSize);

  int primeCount = 0;
  int m = 2;
  for (; m * m <= n; ++m) {
    if (marks[m] == 0) {
      ++primeCount;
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

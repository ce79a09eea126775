// The floor of the data model: the same table allocated, filled by one
// memset and scanned once, with nothing crossed out. No byte-table sieve
// of 10^8 can run faster than this.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

int main() {
  constexpr int upperBound = 100'000'000;
  std::puts("Counting primes...");
  const std::size_t tableSize = static_cast<std::size_t>(upperBound) + 1;
  auto table = std::make_unique_for_overwrite<unsigned char[]>(tableSize);
  unsigned char* marks = table.get();
  std::memset(marks, 0, tableSize);
  benchmark::DoNotOptimize(marks);  // the scan must read what is there, not assume zeros
  int zeroCount = 0;
  for (int m = 2; m <= upperBound; ++m) {
    if (marks[m] == 0) {
      ++zeroCount;
    }
  }
  table.reset();
  std::cout << zeroCount << std::endl;
}

#pragma once

// The primes up to a bound known when compiling, found by the compiler
// alone, to size and fill tables that must never be wrong.

#include <array>
#include <cstddef>

// The textbook sieve, run by the compiler: calls visit(p) for each prime
// p <= kLast, in increasing order.
template <std::size_t kLast, typename Visit>
consteval void forEachPrimeThrough(Visit visit) {
  std::array<bool, kLast + 1> composite{};
  for (std::size_t m = 2; m <= kLast; ++m) {
    if (!composite[m]) {
      visit(static_cast<int>(m));
      for (std::size_t k = m * m; k <= kLast; k += m) {
        composite[k] = true;
      }
    }
  }
}

// The number of primes p <= kLast.
template <std::size_t kLast>
consteval int primeCountThrough() {
  int count = 0;
  forEachPrimeThrough<kLast>([&count](int) { ++count; });
  return count;
}

// The primes p <= kLast in increasing order, in an array of exactly their
// number.
template <std::size_t kLast>
consteval auto primesThrough() {
  std::array<int, static_cast<std::size_t>(primeCountThrough<kLast>())> primes{};
  std::size_t found = 0;
  forEachPrimeThrough<kLast>([&](int p) { primes[found++] = p; });
  return primes;
}

#pragma once

// The primes up to a bound known when compiling, found by the compiler
// alone, to size and fill tables that must never be wrong.

#include <array>
#include <cstddef>

// The textbook sieve, run by the compiler: calls visit(p) for each prime
// p <= kLast, in increasing order. It sieves the odd numbers only, through a
// plain pointer rather than checked subscripts, so that it stays well within
// every compiler's limit on the steps of a constant evaluation, whatever
// checks the standard library adds.
template <std::size_t kLast, typename Visit>
consteval void forEachPrimeThrough(Visit visit) {
  if constexpr (kLast >= 2) {
    visit(2);
  }
  std::array<bool, (kLast / 2) + 1> oddComposites{};  // entry i stands for 2i + 1
  bool* const composite = oddComposites.data();
  for (std::size_t m = 3; m <= kLast; m += 2) {
    if (!composite[m / 2]) {
      visit(static_cast<int>(m));
      for (std::size_t k = m * m; k <= kLast; k += 2 * m) {
        composite[k / 2] = true;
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
  int* const next = primes.data();
  std::size_t found = 0;
  forEachPrimeThrough<kLast>([&](int p) { next[found++] = p; });
  return primes;
}

// About 2 GB of table and several seconds in a release build (a minute and
// more under an emulator): labelled large.

#include <gtest/gtest.h>

#include <iostream>
#include <new>

#include "eratosthenes_sieve.hpp"

namespace {

// pi(2^31) = 105,097,565 is a known value of the prime-counting function
// (OEIS A007053); 4,085 primes lie above 2,147,395,599 and at or below 2^31
// (counted by trial division, independently of any sieve).
constexpr int kPrimesUpToTheLargestBound = 105'097'565 - 4'085;

constexpr bool kAddressesOf32Bits = sizeof(void*) == 4;

// At the largest bound the candidates run past the first block and every
// multiple comes within a prime's step of INT_MAX. Rounded up to whole huge
// pages, its table takes 2^31 bytes, one more than the largest object a
// 32-bit process can have: there, and only there, it is refused instead.
TEST(CountPrimesUpTo, MatchesTheKnownCountAtTheLargestBound) {
  static_assert(kLargestUpperBound == 2'147'395'599);
  try {
    EXPECT_EQ(countPrimesUpTo(kLargestUpperBound), kPrimesUpToTheLargestBound);
  } catch (const std::bad_alloc&) {
    if (!kAddressesOf32Bits) {
      FAIL() << "the table of the largest bound was refused on a 64-bit target";
    }
    RecordProperty("outcome", "table refused on a 32-bit target");
    std::cout << "[          ] 32-bit target: the table of 2 GiB was refused, as it must be\n";
  }
}

}  // namespace

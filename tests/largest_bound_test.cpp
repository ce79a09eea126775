// About 2 GB of table and a few seconds in a release build: labelled large.

#include <gtest/gtest.h>

#include "eratosthenes_sieve.hpp"

namespace {

// pi(2^31) = 105,097,565 is a known value of the prime-counting function
// (OEIS A007053); 4,085 primes lie above 2,147,395,599 and at or below 2^31
// (counted by trial division, independently of any sieve).
constexpr int kPrimesUpToTheLargestBound = 105'097'565 - 4'085;

// At the largest bound the candidates run past the first block and every
// multiple comes within a prime's step of INT_MAX.
TEST(CountPrimesUpTo, MatchesTheKnownCountAtTheLargestBound) {
  static_assert(kLargestUpperBound == 2'147'395'599);
  EXPECT_EQ(countPrimesUpTo(kLargestUpperBound), kPrimesUpToTheLargestBound);
}

}  // namespace

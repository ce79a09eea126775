// About 2 GB for each schedule, and about a minute for the straightforward
// one in a release build: labelled large.

#include <gtest/gtest.h>

#include "eratosthenes_sieve.hpp"
#include "straightforward_sieve.hpp"

namespace {

// At the largest bound the candidates run past the first block and every
// multiple comes within a prime's step of INT_MAX.
TEST(CountPrimesUpTo, AgreesWithTheStraightforwardScheduleAtTheLargestBound) {
  const int straightforward = countPrimesStraightforwardly(kLargestUpperBound);
  EXPECT_EQ(countPrimesUpTo(kLargestUpperBound), straightforward);
}

}  // namespace

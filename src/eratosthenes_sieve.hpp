#pragma once

// Counting primes with the sieve of Eratosthenes over a table of one byte
// per integer.

// The largest bound N the sieve accepts: the largest N for which
// (floor(sqrt(N)) + 1)^2 still fits in a signed 32-bit int, so that no
// square or multiple the sieve forms can overflow.
inline constexpr int kLargestUpperBound = 2'147'395'599;

// The table is crossed out one block of this many entries at a time, so that
// a block stays in the L1 data cache, beside the primes' own state, while
// every prime makes its marks in it; doc/performance.md has the figures.
inline constexpr int kSieveBlockSize = 16 * 1024;

// Returns the number of primes p with 2 <= p <= upperBound. The mark table
// of upperBound + 1 bytes lives only for the length of the call.
// A negative bound yields 0 and allocates nothing.
// Throws std::out_of_range, before allocating, for a bound above
// kLargestUpperBound, and std::bad_alloc when the table cannot be allocated.
int countPrimesUpTo(int upperBound);

// Writes the number of primes not greater than upperBound to std::cout as
// one line and flushes it. The mark table is released before the line is
// written. Throws as countPrimesUpTo does.
void runEratosthenesSieve(int upperBound);

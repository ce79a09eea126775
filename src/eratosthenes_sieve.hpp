#pragma once

// Counting primes with the sieve of Eratosthenes over a table of one byte
// per integer.

// The largest bound N the sieve accepts: the largest N for which
// (floor(sqrt(N)) + 1)^2 still fits in a signed 32-bit int, so that no
// square or multiple the sieve forms can overflow.
inline constexpr int kLargestUpperBound = 2'147'395'599;

// The order in which the table is crossed out, so that the marks land in
// the cache. The table goes by segments, each cut into blocks. The small
// primes, those below smallPrimeLimit, make their marks one block at a time,
// while the block is in the L1 data cache; a large one makes few marks in a
// block, less than picking it up again costs, so the large primes make
// theirs one segment at a time. A segment is counted once it has its last
// marks, while it is still cached. A block runs to the segment's end at
// most. Any schedule that countPrimesUpTo accepts gives the same table and
// the same count.
struct SieveSchedule {
  int blockSize;        // in entries, from 1 up
  int segmentSize;      // in entries, from 1 up
  int smallPrimeLimit;  // from kSmallestSmallPrimeLimit up

  bool operator==(const SieveSchedule&) const = default;
};

// Every composite candidate, at most 46,339, has a prime factor no greater
// than 215, its square root. Where every such factor is small, every
// candidate has had all the marks it can get from the block it lies in
// when it is examined, whatever the sizes.
inline constexpr int kSmallestSmallPrimeLimit = 216;

// The schedule for a core whose L1 data cache holds `l1DataCacheBytes`, as
// sysconf(_SC_LEVEL1_DCACHE_SIZE) gives it: 0 or less where it is not
// known. doc/performance.md has the measurements it follows.
SieveSchedule sieveScheduleFor(long l1DataCacheBytes);

// The schedule for the L1 data cache of the core this runs on, as the C
// library tells it.
SieveSchedule sieveScheduleForThisCore();

// Returns the number of primes p with 2 <= p <= upperBound. The mark table
// of upperBound + 1 bytes lives only for the length of the call.
// A negative bound yields 0 and allocates nothing.
// Throws std::out_of_range, before allocating, for a bound above
// kLargestUpperBound, and std::bad_alloc when the table cannot be allocated.
int countPrimesUpTo(int upperBound);

// The same count, crossed out in the order `schedule` gives. Throws
// std::invalid_argument for a schedule outside the ranges above.
int countPrimesUpTo(int upperBound, SieveSchedule schedule);

// Writes the number of primes not greater than upperBound to std::cout as
// one line and flushes it. The mark table is released before the line is
// written. Throws as countPrimesUpTo does.
void runEratosthenesSieve(int upperBound);

#pragma once

// What the sieve's time is read against.
//
// A bound does part of what this sieve does for 10^8 (fillAndScanBound for
// any bound it is given), each part in the fastest way found here: one fill
// of the table, the sieve's 242,570,204 single-byte stores at the fastest
// rate found for them, entries read once. Each is a floor for this sieve's
// own code at that bound on the same machine, not for every sieve of its
// design: where a bound reads the table it counts with the sieve's own loop
// (countUnmarked), which a faster loop would undercut, and its store rate is
// only the fastest found. Which parts each does is said at each.
//
// A reference is a schedule worth comparing with that a sieve can beat.
//
// The baseline is the textbook schedule.

#include <cstdint>

// The bound that the programs yardsticks are for.
inline constexpr int kYardstickBound = 100'000'000;

// The marks the sieve makes for kYardstickBound: one per multiple
// k = p*p, p*p + p, ... <= 10^8 of each prime p <= 10^4.
inline constexpr std::int64_t kSieveMarksFor10To8 = 242'570'204;

// The fastest stores: each 3 bytes after the one before, so that most go to
// the cache line of the store before, into a window small enough to stay in
// the L1 data cache of every common core, 32 KiB ones with room to spare.
inline constexpr int kFastestStoreStep = 3;
inline constexpr int kFastestStoreWindow = 16 * 1024;

// Bound: the table of upperBound + 1 entries allocated as the sieve does,
// filled with 0 by one memset, and entries 2 to upperBound read once, in
// order. Returns how many are 0: all of them.
int fillAndScanBound(int upperBound = kYardstickBound);

// Bound: the fill for 10^8, then kSieveMarksFor10To8 stores at the fastest
// rate into one window at the start of the table; the table is not read.
// Returns how many entries of the window are still 0.
int storeRateBound();

// Bound: the fill for 10^8, then, stretch by stretch of kFastestStoreWindow
// entries, that stretch's share of kSieveMarksFor10To8 made at the fastest
// rate into the stretch itself, which brings it into the cache, and the
// stretch counted while it is there. Returns the count of entries left 0.
int cachedCountBound();

// Reference: the fill for 10^8, then exactly the sieve's marks, prime by
// prime at each one's stride, with the sieve's own store loop, into one
// window at the start of the table that stays in the L1 cache, with no
// bookkeeping: no candidates, no list of primes, nothing saved between
// sweeps of the window. The table is scanned from memory as the marks go,
// rather than counted while cached as the sieve does it. Returns the count
// of entries left 0.
int sieveMarksReference();

// Baseline: the straightforward schedule (each prime crosses out all its
// multiples across the whole table before the next candidate is examined) in
// a table allocated as the sieve's is, so that only the schedule differs.
// Returns the number of primes p <= upperBound.
int straightforwardBaseline(int upperBound);

// Makes `count` single-byte stores of 1 into the first `windowSize` bytes of
// `window`, `step` bytes apart (1 <= step <= windowSize / 4), starting again
// from the first byte at the end of the window: how fast the CPU makes byte
// stores that go to the cache line of the store before, or to another one.
void storeOnesInWindow(unsigned char* window, int windowSize, std::int64_t count, int step);

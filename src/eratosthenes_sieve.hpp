#pragma once

// Counting primes with the sieve of Eratosthenes over a table of one byte
// per integer.

// The largest bound N the sieve accepts: the largest N for which
// (floor(sqrt(N)) + 1)^2 still fits in a signed 32-bit int, so that no
// square or multiple the sieve forms can overflow.
inline constexpr int kLargestUpperBound = 2'147'395'599;

// The table is crossed out one block at a time, so that a block stays in
// the L1 data cache while every prime makes its marks in it, and is counted
// while it is still there. The block is the cache less 8 KiB: on x86 cores,
// whose L1 data caches have 4 KiB ways (their size over their associativity
// is the page size), that leaves two lines of every set to the primes'
// state, which streams through it, and to the stack; on a core with larger
// ways it leaves at least a quarter of a 32 KiB cache.
inline constexpr int kCacheWaySize = 4 * 1024;
inline constexpr int kCacheLeftToTheRest = 2 * kCacheWaySize;
// A reading outside the L1 data caches of common cores, 16 to 128 KiB, is
// held to that range, so that no misreading makes the blocks too small to
// pay for picking every prime up again, or too large for any L1 cache.
inline constexpr int kSmallestL1DataCache = 16 * 1024;
inline constexpr int kLargestL1DataCache = 128 * 1024;
// Where the system does not tell: the smallest L1 data cache of current x86
// and arm64 cores, so that the block fits theirs, and a larger one as well.
inline constexpr int kFallbackL1DataCache = 32 * 1024;

inline constexpr int kSmallestSieveBlockSize = kSmallestL1DataCache - kCacheLeftToTheRest;
inline constexpr int kLargestSieveBlockSize = kLargestL1DataCache - kCacheLeftToTheRest;
inline constexpr int kFallbackSieveBlockSize = kFallbackL1DataCache - kCacheLeftToTheRest;

// The block size for an L1 data cache of `l1DataCacheBytes` bytes, as
// sysconf(_SC_LEVEL1_DCACHE_SIZE) gives it: 0 or less where it is not
// known. Always from kSmallestSieveBlockSize to kLargestSieveBlockSize.
int sieveBlockSizeFor(long l1DataCacheBytes);

// The block size for the L1 data cache of the core this runs on, as the C
// library tells it.
int sieveBlockSizeForThisCore();

// Returns the number of primes p with 2 <= p <= upperBound. The mark table
// of upperBound + 1 bytes lives only for the length of the call.
// A negative bound yields 0 and allocates nothing.
// Throws std::out_of_range, before allocating, for a bound above
// kLargestUpperBound, and std::bad_alloc when the table cannot be allocated.
int countPrimesUpTo(int upperBound);

// The same count, crossed out in blocks of `blockSize` entries: any size
// from 1 up gives the same count, and the same table.
int countPrimesUpTo(int upperBound, int blockSize);

// Writes the number of primes not greater than upperBound to std::cout as
// one line and flushes it. The mark table is released before the line is
// written. Throws as countPrimesUpTo does.
void runEratosthenesSieve(int upperBound);

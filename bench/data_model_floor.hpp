#pragma once

// What any byte-table sieve must do, with nothing to find out: the yardsticks
// that the sieve's time is read against.

#include <cstdint>

// The bytes that the byte stores below go to: few enough for the L1 data
// cache of common cores.
inline constexpr int kByteStoreWindow = 32 * 1024;

// The marks the sieve makes for the bound 10^8: one per multiple k = p*p,
// p*p + p, ... <= 10^8 of each prime p <= 10^4.
inline constexpr std::int64_t kByteStoresFor10To8 = 242'570'204;

// Allocates the table of upperBound + 1 bytes as the sieve does, fills it with
// zeros by one memset, makes `byteStores` single-byte stores of 1 into its
// first kByteStoreWindow bytes (small steps, a window that stays in the L1 cache, no
// bookkeeping: the fastest those stores can be made), then scans entries 2 to
// upperBound once and returns how many are still zero. Needs upperBound
// >= kByteStoreWindow when byteStores > 0.
int fillStoreAndScan(int upperBound, std::int64_t byteStores);

// Makes `count` single-byte stores of 1 into the first kByteStoreWindow
// bytes of `window`, `step` bytes apart (1 <= step <= kByteStoreWindow / 4),
// starting again from the first byte at the end of the window. How fast the
// CPU makes byte stores that go to the cache line of the store before, or to
// another one.
void storeOnesInWindow(unsigned char* window, std::int64_t count, int step);

#pragma once

// What any byte-table sieve must do, with nothing to find out: the yardsticks
// that the sieve's time is read against.

#include <cstdint>

// The bytes that the byte stores below go to: few enough for the L1 data
// cache of common cores.
inline constexpr int kByteStoreWindow = 32 * 1024;

// The bytes that the sieve's own mix of marks goes to. A limit is the best
// case: where measured (48 KiB of L1 data cache), that mix ran fastest in
// 32 KiB, ahead of 16, 64 and 128 KiB.
inline constexpr int kMarkMixWindow = 32 * 1024;

// The marks the sieve makes for the bound 10^8: one per multiple k = p*p,
// p*p + p, ... <= 10^8 of each prime p <= 10^4.
inline constexpr std::int64_t kByteStoresFor10To8 = 242'570'204;

// Which single-byte stores of 1 a yardstick makes between the fill and the
// scan, all into a window at the start of the table that stays in the L1
// cache, with no bookkeeping.
enum class YardstickMarks {
  kNone,
  // kByteStoresFor10To8 stores at the smallest step: the fastest rate.
  kFastestRate,
  // Exactly the marks of each prime p <= 10^4 for 10^8,
  // (10^8 - p^2) / p + 1 of them, at p's own stride: the sieve's own mix of
  // stores to the cache line of the store before and to another one.
  kSieveMix,
};

// Allocates the table of upperBound + 1 bytes as the sieve does, fills it with
// zeros by one memset, makes the given marks into its first bytes, scans
// entries 2 to upperBound once, in order, and returns how many are still
// zero. The sieve's mix is scanned as it goes, a share of the table after
// each prime's marks; the others after all their marks. Needs upperBound >=
// kByteStoreWindow and >= kMarkMixWindow when marks are made.
int fillMarkAndScan(int upperBound, YardstickMarks marks);

// Makes `count` single-byte stores of 1 into the first kByteStoreWindow
// bytes of `window`, `step` bytes apart (1 <= step <= kByteStoreWindow / 4),
// starting again from the first byte at the end of the window. How fast the
// CPU makes byte stores that go to the cache line of the store before, or to
// another one.
void storeOnesInWindow(unsigned char* window, std::int64_t count, int step);

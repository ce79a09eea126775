// Breaks byte-marks: a new prime's square marked, with the entry after it,
// by one two-byte store before the loop that crosses out its other
// multiples one byte at a time.

#include <cstdint>

int fixtureMarksSquareInPair(unsigned char* marks, int prime, int last) {
  // As in the sieve: no copy of the loop for a step of 1 that would mark
  // with vector stores, which the loop's own check would catch.
  if (prime < 2) {
    __builtin_unreachable();
  }
  using Pair [[gnu::may_alias]] = std::uint16_t;
  int k = prime * prime;
  *reinterpret_cast<Pair*>(marks + k) = 0x0101;
  for (k += prime; k <= last; k += prime) {
    marks[k] = 1;
  }
  return k;
}

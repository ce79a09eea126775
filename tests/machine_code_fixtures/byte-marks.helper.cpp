// Breaks byte-marks: a loop's marks made by a helper that it calls, each a
// two-byte store, so that the loop itself stores nothing.

#include <cstdint>

namespace {

[[gnu::noinline]] void markPair(unsigned char* marks, int k) {
  using Pair [[gnu::may_alias]] = std::uint16_t;
  *reinterpret_cast<Pair*>(marks + k) = 0x0101;
}

}  // namespace

int fixtureMarksThroughHelper(unsigned char* marks, int first, int step, int last) {
  int k = first;
  for (; k <= last; k += step) {
    markPair(marks, k);
  }
  return k;
}

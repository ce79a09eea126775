// Breaks byte-marks as byte-marks.helper does, but with a store as wide as
// the primes' state, four entries at a time: outside a loop, only because
// a loop calls it is such a store held to one byte.

#include <cstdint>

namespace {

[[gnu::noinline]] void markFour(unsigned char* marks, int k) {
  using Four [[gnu::may_alias]] = std::uint32_t;
  *reinterpret_cast<Four*>(marks + k) = 0x01010101;
}

}  // namespace

int fixtureMarksFourThroughHelper(unsigned char* marks, int first, int step, int last) {
  int k = first;
  for (; k <= last; k += step) {
    markFour(marks, k);
  }
  return k;
}

// Breaks byte-marks as byte-marks.helper does, but four entries at a time,
// by a store as wide as the primes' state: outside a loop, only because a
// loop calls it is such a store held to one byte. The helper is an inline
// function, as a header's would be: riscv64 loads its address before the
// loop and calls it through a register.

#include <cstdint>

[[gnu::noinline]] inline void markFour(unsigned char* marks, int k) {
  using Four [[gnu::may_alias]] = std::uint32_t;
  *reinterpret_cast<Four*>(marks + k) = 0x01010101;
}

int fixtureMarksFourThroughHelper(unsigned char* marks, int first, int step, int last) {
  int k = first;
  for (; k <= last; k += step) {
    markFour(marks, k);
  }
  return k;
}

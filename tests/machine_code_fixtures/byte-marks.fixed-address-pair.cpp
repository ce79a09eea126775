// Breaks byte-marks: two entries at a fixed address marked by one two-byte
// store from a register, outside any loop. On amd64 and i386 the store
// names its address by a number alone (0x1000).

#include <cstdint>

void fixtureMarksPairAtFixedAddress(std::uint16_t pair) {
  *reinterpret_cast<volatile std::uint16_t*>(0x1000) = pair;
}

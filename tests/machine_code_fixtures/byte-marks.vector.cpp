// Breaks byte-marks: every other entry marked sixteen entries at a time, by a
// vector store where the target has one, and by word stores where it has
// none.

#include <cstdint>

void fixtureMarksInVectors(unsigned char* marks, int first, int last) {
  using Lanes [[gnu::vector_size(16), gnu::may_alias]] = std::uint32_t;
  const Lanes everyOther = {0x00010001, 0x00010001, 0x00010001, 0x00010001};
  for (int k = first; k <= last - 15; k += 16) {
    *reinterpret_cast<Lanes*>(marks + k) = everyOther;
  }
}

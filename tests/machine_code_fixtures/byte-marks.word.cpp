// Breaks byte-marks: every other entry marked a machine word at a time, a
// copied bit pattern.

#include <cstdint>

void fixtureMarksInWords(unsigned char* marks, int first, int last) {
  using Word [[gnu::may_alias]] = std::uintptr_t;
  const Word everyOther = ~Word{0} / 0xFFFF;
  constexpr int kEntries = sizeof(Word);
  for (int k = first; k <= last - kEntries + 1; k += kEntries) {
    *reinterpret_cast<Word*>(marks + k) = everyOther;
  }
}

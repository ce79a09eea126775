// Breaks byte-marks as byte-marks.vector does, but with vector stores to
// addresses of any alignment, where the target has vector registers: the
// stores a compiler's own vector loops make, which on some targets are
// other instructions than aligned ones (ppc64el's stxvd2x, against stvx).

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__ALTIVEC__) || defined(__VX__) || \
    defined(__riscv_vector)
constexpr std::size_t kAlignment = 1;
#else
constexpr std::size_t kAlignment = 16;
#endif

void fixtureMarksInUnalignedVectors(unsigned char* marks, int first, int last) {
  using Lanes [[gnu::vector_size(16), gnu::aligned(kAlignment), gnu::may_alias]] = std::uint32_t;
  const Lanes everyOther = {0x00010001, 0x00010001, 0x00010001, 0x00010001};
  for (int k = first; k <= last - 15; k += 16) {
    *reinterpret_cast<Lanes*>(marks + k) = everyOther;
  }
}

// Breaks no-division: a quotient twice as wide as a machine word, which every
// target leaves to a helper of the compiler's runtime library (__udivti3,
// __udivdi3, __aeabi_uldivmod).

#include <cstdint>

#ifdef __SIZEOF_INT128__
__extension__ using DoubleWord = unsigned __int128;
#else
using DoubleWord = std::uint64_t;
#endif

DoubleWord fixtureDoubleWordQuotient(DoubleWord dividend, DoubleWord divisor) {
  return dividend / divisor;
}

// Breaks no-division: a quotient of machine words, a divide instruction where
// the target has one and a helper call where it has none (armhf).

#include <cstdint>

std::uintptr_t fixtureWordQuotient(std::uintptr_t dividend, std::uintptr_t divisor) {
  return dividend / divisor;
}

// Sieves that break the rule allocation_test holds countPrimesUpTo to: they
// make and fill their table as the sieve does, then write it again by a
// library call. The rule is about calls, so these stay calls on every
// target: built without the compiler's builtins, and without the C
// library's fortified inline wrappers, which GCC expands inline on s390x.
#undef _FORTIFY_SOURCE

#include "library_call_fixtures.hpp"

#include <cstddef>
#include <cstring>
#include <memory>

namespace {

// The multiples of 2, 3, 5, 7, 11 and 13 repeat every 30,030 entries: a
// pre-sieve's pattern. Only its size matters here.
constexpr std::size_t kPatternSize = 30'030;
const unsigned char kPattern[kPatternSize] = {1, 1};

using Table = std::unique_ptr<unsigned char[]>;  // NOLINT(modernize-avoid-c-arrays)

// Reads every entry, so that the compiler keeps every write.
int unmarked(const Table& table, std::size_t size) {
  int zeros = 0;
  for (std::size_t i = 0; i < size; ++i) {
    zeros += table[i] == 0 ? 1 : 0;
  }
  return zeros;
}

}  // namespace

int fixtureFillsTwice(int upperBound) {
  const auto size = static_cast<std::size_t>(upperBound) + 1;
  const Table table(new unsigned char[size]);
  std::memset(table.get(), 0, size);
  table[size / 2] = 1;
  std::memset(table.get() + (size / 4), 0, size / 2);
  return unmarked(table, size);
}

int fixtureCopiesAPattern(int upperBound) {
  const auto size = static_cast<std::size_t>(upperBound) + 1;
  const Table table(new unsigned char[size]);
  std::memset(table.get(), 0, size);
  for (std::size_t at = 0; at + kPatternSize <= size; at += kPatternSize) {
    std::memcpy(table.get() + at, kPattern, kPatternSize);
  }
  return unmarked(table, size);
}

int fixtureMovesAPattern(int upperBound) {
  const auto size = static_cast<std::size_t>(upperBound) + 1;
  const Table table(new unsigned char[size]);
  std::memset(table.get(), 0, size);
  for (std::size_t at = 0; at + kPatternSize <= size; at += kPatternSize) {
    std::memmove(table.get() + at, kPattern, kPatternSize);
  }
  return unmarked(table, size);
}

// The sieve makes one allocation, its table, whatever the bound: counted by
// replacing every global operator new in this program. And the library
// writes the table only to fill it, once: the calls of memset, memcpy and
// memmove that the sieve's code makes are seen through the linker's --wrap
// (tests/CMakeLists.txt), which sends them here first.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>

#include "eratosthenes_sieve.hpp"
#include "library_call_fixtures.hpp"

namespace {

int allocationsCounted = 0;
bool counting = false;
// The last allocation counted: the table.
const unsigned char* tableStart = nullptr;
std::size_t tableSize = 0;

void* allocate(std::size_t size, std::size_t alignment) {
  void* memory = nullptr;
  if (posix_memalign(&memory, std::max(alignment, sizeof(void*)), size == 0 ? 1 : size) != 0) {
    throw std::bad_alloc();
  }
  if (counting) {
    ++allocationsCounted;
    tableStart = static_cast<const unsigned char*>(memory);
    tableSize = size;
  }
  return memory;
}

// Where it is inlined, GCC at -Os pairs GoogleTest's own new expressions
// with this free, and warns of a mismatch.
[[gnu::noinline]] void release(void* memory) noexcept { std::free(memory); }

// What the library calls wrote into the table while counting. The stretches
// filled are kept without allocating; past the room for them the count is
// all that is kept.
struct Fill {
  std::size_t first;
  std::size_t end;
};
std::array<Fill, 1 << 16> fills{};
std::size_t fillsCounted = 0;
int nonZeroFills = 0;
int copies = 0;

bool intoTable(const void* destination, std::size_t size) {
  const auto* const start = static_cast<const unsigned char*>(destination);
  return counting && size > 0 && tableStart != nullptr && start < tableStart + tableSize &&
         tableStart < start + size;
}

void noteFill(const void* destination, int value, std::size_t size) {
  if (!intoTable(destination, size)) {
    return;
  }
  if (value != 0) {
    ++nonZeroFills;
  }
  if (fillsCounted < fills.size()) {
    const auto first =
        static_cast<std::size_t>(static_cast<const unsigned char*>(destination) - tableStart);
    fills[fillsCounted] = {.first = first, .end = first + size};
  }
  ++fillsCounted;
}

void noteCopy(const void* destination, std::size_t size) {
  if (intoTable(destination, size)) {
    ++copies;
  }
}

constexpr std::size_t kDefaultAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

}  // namespace

void* operator new(std::size_t size) { return allocate(size, kDefaultAlignment); }
void* operator new[](std::size_t size) { return allocate(size, kDefaultAlignment); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size, kDefaultAlignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return allocate(size, static_cast<std::size_t>(alignment));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t& tag) noexcept {
  return operator new(size, alignment, tag);
}
void operator delete(void* memory) noexcept { release(memory); }
void operator delete[](void* memory) noexcept { release(memory); }
void operator delete(void* memory, std::size_t) noexcept { release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { release(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { release(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { release(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { release(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { release(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { release(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { release(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  release(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  release(memory);
}

// The C library's functions, and their fortified forms, as --wrap renames
// them.
extern "C" {
void* __real_memset(void* destination, int value, std::size_t size);
void* __real_memcpy(void* destination, const void* source, std::size_t size);
void* __real_memmove(void* destination, const void* source, std::size_t size);
void* __real___memset_chk(void* destination, int value, std::size_t size, std::size_t room);
void* __real___memcpy_chk(void* destination, const void* source, std::size_t size,
                          std::size_t room);
void* __real___memmove_chk(void* destination, const void* source, std::size_t size,
                           std::size_t room);

void* __wrap_memset(void* destination, int value, std::size_t size) {
  noteFill(destination, value, size);
  return __real_memset(destination, value, size);
}
void* __wrap_memcpy(void* destination, const void* source, std::size_t size) {
  noteCopy(destination, size);
  return __real_memcpy(destination, source, size);
}
void* __wrap_memmove(void* destination, const void* source, std::size_t size) {
  noteCopy(destination, size);
  return __real_memmove(destination, source, size);
}
void* __wrap___memset_chk(void* destination, int value, std::size_t size, std::size_t room) {
  noteFill(destination, value, size);
  return __real___memset_chk(destination, value, size, room);
}
void* __wrap___memcpy_chk(void* destination, const void* source, std::size_t size,
                          std::size_t room) {
  noteCopy(destination, size);
  return __real___memcpy_chk(destination, source, size, room);
}
void* __wrap___memmove_chk(void* destination, const void* source, std::size_t size,
                           std::size_t room) {
  noteCopy(destination, size);
  return __real___memmove_chk(destination, source, size, room);
}
}

namespace {

int allocationsOfOneCount(int upperBound) {
  allocationsCounted = 0;
  counting = true;
  static_cast<void>(countPrimesUpTo(upperBound));
  counting = false;
  return allocationsCounted;
}

// What the library calls that a count of upperBound makes wrote into its
// table, beyond one fill with zeros: empty where nothing.
template <typename Count>
std::string tableWritesBeyondOneFill(Count count, int upperBound) {
  tableStart = nullptr;
  fillsCounted = 0;
  nonZeroFills = 0;
  copies = 0;
  counting = true;
  static_cast<void>(count(upperBound));
  counting = false;
  std::ostringstream writes;
  if (copies > 0) {
    writes << copies << " copies into the table; ";
  }
  if (nonZeroFills > 0) {
    writes << nonZeroFills << " fills with other than zeros; ";
  }
  if (fillsCounted > fills.size()) {
    writes << fillsCounted << " fills, too many to tell apart; ";
  } else {
    std::sort(fills.begin(), fills.begin() + static_cast<std::ptrdiff_t>(fillsCounted),
              [](const Fill& a, const Fill& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < fillsCounted; ++i) {
      if (fills[i].first < fills[i - 1].end) {
        writes << "entries " << fills[i].first << " to " << fills[i - 1].end - 1
               << " filled twice; ";
      }
    }
  }
  return writes.str();
}

// A check that cannot tell a fault here skips, saying so, where the build
// does not require it.
#ifdef PRIMES_REQUIRE_RULE_CHECKS
#define PRIMES_NOT_CHECKED(reason) FAIL() << "required, but not checked: " << (reason)
#else
#define PRIMES_NOT_CHECKED(reason) GTEST_SKIP() << "not checked: " << (reason)
#endif

// The library writes the table by a call only to fill it with zeros, each
// entry once: no second fill, no copied pattern. Inline copies and fills are
// stores, which machine_code.byte-marks reads.
TEST(CountPrimesUpTo, FillsItsTableOnceAndCopiesNothingIntoIt) {
  const struct {
    const char* name;
    int (*count)(int);
  } fixtures[] = {
      {"a second fill", fixtureFillsTwice},
      {"a pattern copied with memcpy", fixtureCopiesAPattern},
      {"a pattern copied with memmove", fixtureMovesAPattern},
  };
  for (const auto& fixture : fixtures) {
    if (tableWritesBeyondOneFill(fixture.count, 100'000).empty()) {
      PRIMES_NOT_CHECKED(std::string("the library calls of the fixture with ") + fixture.name +
                         " were not seen");
    }
  }
  // The program's bound among them.
  for (const int bound : {0, 1, 2, 1'000, 2'097'152, 10'000'000, 100'000'000}) {
    EXPECT_EQ(tableWritesBeyondOneFill([](int n) { return countPrimesUpTo(n); }, bound), "")
        << "upper bound " << bound;
  }
}

// Bounds on small pages and on huge ones, and past the first segment.
TEST(CountPrimesUpTo, AllocatesOnlyItsTable) {
  for (const int bound : {0, 1, 2, 1'000, 2'097'151, 2'097'152, 10'000'000}) {
    EXPECT_EQ(allocationsOfOneCount(bound), 1) << "upper bound " << bound;
  }
}

TEST(CountPrimesUpTo, AllocatesNothingForANegativeBound) {
  for (const int bound : {-1, INT_MIN}) {
    EXPECT_EQ(allocationsOfOneCount(bound), 0) << "upper bound " << bound;
  }
}

}  // namespace

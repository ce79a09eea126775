// The sieve makes one allocation, its table, whatever the bound: counted by
// replacing every global operator new in this program.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include "eratosthenes_sieve.hpp"

namespace {

int allocationsCounted = 0;
bool counting = false;

void* allocate(std::size_t size, std::size_t alignment) {
  if (counting) {
    ++allocationsCounted;
  }
  void* memory = nullptr;
  if (posix_memalign(&memory, std::max(alignment, sizeof(void*)), size == 0 ? 1 : size) != 0) {
    throw std::bad_alloc();
  }
  return memory;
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
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}

namespace {

int allocationsOfOneCount(int upperBound) {
  allocationsCounted = 0;
  counting = true;
  static_cast<void>(countPrimesUpTo(upperBound));
  counting = false;
  return allocationsCounted;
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

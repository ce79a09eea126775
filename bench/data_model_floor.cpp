#include "data_model_floor.hpp"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>

#include "mark_table.hpp"

namespace {

constexpr int kWindow = 32 * 1024;
constexpr int kStep = 3;
constexpr int kUnroll = 4;
// Each sweep of the window makes this many stores, kUnroll at a time.
constexpr int kStoresPerSweep = (kWindow / (kStep * kUnroll)) * kUnroll;

// volatile: every store is made, one byte each, and none is merged into a
// wider one or into a fill.
void storeOnes(volatile unsigned char* window, std::int64_t count) {
  for (; count >= kStoresPerSweep; count -= kStoresPerSweep) {
    for (int k = 0; k < kStoresPerSweep * kStep; k += kUnroll * kStep) {
      window[k] = 1;
      window[k + kStep] = 1;
      window[k + 2 * kStep] = 1;
      window[k + 3 * kStep] = 1;
    }
  }
  for (int k = 0; count > 0; k += kStep, --count) {
    window[k] = 1;
  }
}

}  // namespace

int fillStoreAndScan(int upperBound, std::int64_t byteStores) {
  const std::size_t tableSize = static_cast<std::size_t>(upperBound) + 1;
  const MarkTable table = allocateMarkTable(tableSize);
  unsigned char* const marks = table.get();
  std::memset(marks, 0, tableSize);
  storeOnes(marks, byteStores);
  benchmark::DoNotOptimize(marks);
  benchmark::ClobberMemory();  // the scan reads what is there, not assumed zeros
  int zeroCount = 0;
  for (int m = 2; m <= upperBound; ++m) {
    if (marks[m] == 0) {
      ++zeroCount;
    }
  }
  return zeroCount;
}

#include "data_model_floor.hpp"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>

#include "mark_table.hpp"

namespace {

constexpr int kUnroll = 4;
// The smallest step: the stores at the fastest rate.
constexpr int kFastestStep = 3;

// volatile: every store is made, one byte each, and none is merged into a
// wider one or into a fill. Inlined where the step is a constant.
inline void storeOnes(volatile unsigned char* window, std::int64_t count, int step) {
  // Each sweep of the window makes this many stores, kUnroll at a time.
  const int storesPerSweep = (kByteStoreWindow / (step * kUnroll)) * kUnroll;
  for (; count >= storesPerSweep; count -= storesPerSweep) {
    for (int k = 0; k < storesPerSweep * step; k += kUnroll * step) {
      window[k] = 1;
      window[k + step] = 1;
      window[k + (2 * step)] = 1;
      window[k + (3 * step)] = 1;
    }
  }
  for (int k = 0; count > 0; k += step, --count) {
    window[k] = 1;
  }
}

}  // namespace

int fillStoreAndScan(int upperBound, std::int64_t byteStores) {
  const std::size_t tableSize = static_cast<std::size_t>(upperBound) + 1;
  const MarkTable table = allocateMarkTable(tableSize);
  unsigned char* const marks = table.get();
  std::memset(marks, 0, tableSize);
  storeOnes(marks, byteStores, kFastestStep);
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

void storeOnesInWindow(unsigned char* window, std::int64_t count, int step) {
  storeOnes(window, count, step);
}

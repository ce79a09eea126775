#pragma once

// The sieve's two passes over stretches of its table, shared with the
// yardsticks in bench/, which must make their marks and count their entries
// exactly as the sieve does.

// Crosses out k = first, first + step, ... while k <= last, one byte store of
// 1 each, and returns the first multiple past last. The limits are written as
// last - 3 * step so that nothing is added past INT_MAX near the largest bound.
inline int crossOutThrough(unsigned char* marks, int first, int step, int last) {
  // Every step is a prime. Saying so keeps the compiler from adding a copy of
  // the loop for step 1 that would fill runs of entries with vector stores.
  if (step < 2) {
    __builtin_unreachable();
  }
  int k = first;
  const int threeSteps = 3 * step;
  while (k <= last - threeSteps) {
    marks[k] = 1;
    marks[k + step] = 1;
    marks[k + (2 * step)] = 1;
    marks[k + threeSteps] = 1;
    k += 4 * step;
  }
  for (; k <= last; k += step) {
    marks[k] = 1;
  }
  return k;
}

// The number of entries from `first` through `last` left at 0: reads only.
inline int countUnmarked(const unsigned char* marks, int first, int last) {
  int count = 0;
  for (int k = first; k <= last; ++k) {
    count += static_cast<int>(marks[k] == 0);
  }
  return count;
}

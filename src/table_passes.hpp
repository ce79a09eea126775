#pragma once

// The sieve's two passes over stretches of its table, shared with the
// yardsticks in bench/, which must make their marks and count their entries
// exactly as the sieve does.

#include <algorithm>
#include <cstddef>
#include <cstring>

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

// The number of entries from `first` through `last` left at 0: reads only,
// each entry once, in increasing order. Every entry is 0 or 1, so the zeros
// are the entries less their sum. The sum is taken a machine word at a
// time, each byte of the word counting for its own byte of the table: no
// byte can pass 255 in 255 words, after which the bytes are added up.
inline int countUnmarked(const unsigned char* marks, int first, int last) {
  if (last < first) {
    return 0;
  }
  using Word = std::size_t;
  constexpr Word kLowByteOfEachPair = ~Word{0} / 0xFFFF * 0xFF;  // 0x00FF00FF...
  constexpr Word kOneInEachPair = ~Word{0} / 0xFFFF;             // 0x00010001...
  constexpr int kPairsShift = (8 * sizeof(Word)) - 16;
  constexpr std::size_t kWordsPerRound = 255;

  const unsigned char* entry = marks + first;
  const auto entries = static_cast<std::size_t>(last - first) + 1;
  std::size_t left = entries;
  std::size_t sum = 0;
  while (left >= sizeof(Word)) {
    const std::size_t words = std::min(left / sizeof(Word), kWordsPerRound);
    Word bytes = 0;
    for (std::size_t i = 0; i < words; ++i) {
      Word word;
      std::memcpy(&word, entry + (i * sizeof(Word)), sizeof(Word));
      bytes += word;
    }
    // Pairs of bytes to 16 bits each, at most 510; their total is in the top 16 bits.
    const Word pairs = (bytes & kLowByteOfEachPair) + ((bytes >> 8) & kLowByteOfEachPair);
    sum += (pairs * kOneInEachPair) >> kPairsShift;
    entry += words * sizeof(Word);
    left -= words * sizeof(Word);
  }
  for (; left > 0; --left) {
    sum += *entry++;
  }
  return static_cast<int>(entries - sum);
}

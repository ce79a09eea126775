// The sieve's passes over a stretch of its table, held to plain loops.

#include "table_passes.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

int countZerosPlainly(const std::vector<unsigned char>& table, int first, int last) {
  int zeros = 0;
  for (int k = first; k <= last; ++k) {
    zeros += static_cast<int>(table[static_cast<std::size_t>(k)] == 0);
  }
  return zeros;
}

// The count sums the table a word at a time and folds the sum every 255
// words, before a byte of it can overflow: tables of all ones fill every
// byte of the sum. Every start within a word, and lengths around each fold.
TEST(CountUnmarked, MatchesAPlainCountOnTablesOfZerosOnesAndBoth) {
  constexpr int kFold = 255 * static_cast<int>(sizeof(std::size_t));
  constexpr int kSize = (3 * kFold) + 64;
  std::mt19937 generator(20261216);
  std::bernoulli_distribution isMarked(0.9);
  std::vector<unsigned char> mixed(kSize);
  for (auto& entry : mixed) {
    entry = isMarked(generator) ? 1 : 0;
  }
  const struct {
    const char* what;
    std::vector<unsigned char> table;
  } tables[] = {{"zeros", std::vector<unsigned char>(kSize, 0)},
                {"ones", std::vector<unsigned char>(kSize, 1)},
                {"mixed", mixed}};
  std::vector<int> lengths;
  for (int length = 0; length <= 40; ++length) {
    lengths.push_back(length);
  }
  for (const int fold : {kFold, 2 * kFold, 3 * kFold}) {
    for (int length = fold - 9; length <= fold + 9; ++length) {
      lengths.push_back(length);
    }
  }
  for (const auto& t : tables) {
    for (int first = 0; first < 2 * static_cast<int>(sizeof(std::size_t)); ++first) {
      for (const int length : lengths) {
        const int last = first + length - 1;
        EXPECT_EQ(countUnmarked(t.table.data(), first, last),
                  countZerosPlainly(t.table, first, last))
            << t.what << " from " << first << " through " << last;
      }
    }
  }
}

}  // namespace

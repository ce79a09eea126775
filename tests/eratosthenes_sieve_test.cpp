#include "eratosthenes_sieve.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "mark_table.hpp"
#include "straightforward_sieve.hpp"

namespace {

struct KnownCount {
  int upperBound;
  int primeCount;
};

// Values of the prime-counting function, taken from number theory rather
// than from any sieve.
constexpr KnownCount kKnownCounts[] = {
    {0, 0},
    {1, 0},
    {2, 1},
    {3, 2},
    {4, 2},
    {10, 4},
    {25, 9},
    {49, 15},
    {97, 25},
    {100, 25},
    {1'000, 168},
    {10'000, 1'229},
    {100'000, 9'592},
    {1'000'000, 78'498},
    {10'000'000, 664'579},
    {100'000'000, 5'761'455},
};

TEST(CountPrimesUpTo, MatchesKnownValuesOfThePrimeCountingFunction) {
  for (const auto& known : kKnownCounts) {
    SCOPED_TRACE("upper bound " + std::to_string(known.upperBound));
    EXPECT_EQ(countPrimesUpTo(known.upperBound), known.primeCount);
  }
}

// The differential tests below hold the block-by-block schedule to the
// straightforward one, which makes the same marks prime by prime.
void expectSameCountAsStraightforward(int bound) {
  EXPECT_EQ(countPrimesUpTo(bound), countPrimesStraightforwardly(bound)) << "upper bound " << bound;
}

// Past 16,385^2 the candidates run into the second block, which must be
// crossed out by the small primes before its candidates are examined.
// pi(3 * 10^8) is a known value of the prime-counting function.
TEST(CountPrimesUpTo, MatchesTheKnownCountWithCandidatesPastTheFirstBlock) {
  static_assert(16'385 * 16'385 < 300'000'000 && 16'385 > kSieveBlockSize);
  EXPECT_EQ(countPrimesUpTo(300'000'000), 16'252'325);
}

TEST(CountPrimesUpTo, AgreesWithTheStraightforwardScheduleAtEveryBoundUpTo5000) {
  for (int bound = 0; bound <= 5'000; ++bound) {
    expectSameCountAsStraightforward(bound);
  }
}

TEST(CountPrimesUpTo, AgreesWithTheStraightforwardScheduleAroundBlockEdges) {
  for (int edge = kSieveBlockSize; edge <= 9 * kSieveBlockSize; edge += kSieveBlockSize) {
    for (int bound = edge - 4; bound <= edge + 3; ++bound) {  // ends of both blocks
      expectSameCountAsStraightforward(bound);
    }
  }
}

// A table of at least one huge page is rounded up to whole huge pages; the
// padding must never show in a count.
TEST(CountPrimesUpTo, AgreesWithTheStraightforwardScheduleAroundWholeHugePages) {
  for (int pages = 1; pages <= 4; ++pages) {
    const int edge = pages * static_cast<int>(kHugePageSize);
    for (int tableLength = edge - 2; tableLength <= edge + 2; ++tableLength) {
      expectSameCountAsStraightforward(tableLength - 1);
    }
  }
}

bool isPrime(int candidate) {
  if (candidate < 2) {
    return false;
  }
  for (int divisor = 2; divisor * divisor <= candidate; ++divisor) {
    if (candidate % divisor == 0) {
      return false;
    }
  }
  return true;
}

// A prime's first mark is its square. For each of the first 32 block edges,
// take the two consecutive primes whose squares lie on either side of it, as
// near as primes come, and bound the table at and next to those squares.
TEST(CountPrimesUpTo, AgreesWithTheStraightforwardScheduleWhereSquaresOfPrimesMeetBlockEdges) {
  constexpr int kLastEdge = 32 * kSieveBlockSize;
  int previous = 2;
  for (int prime = 3; previous * previous <= kLastEdge; ++prime) {
    if (!isPrime(prime)) {
      continue;
    }
    if (previous * previous / kSieveBlockSize != prime * prime / kSieveBlockSize) {
      for (const int square : {previous * previous, prime * prime}) {
        for (const int bound : {square - 1, square, square + 1}) {
          expectSameCountAsStraightforward(bound);
        }
      }
    }
    previous = prime;
  }
}

TEST(CountPrimesUpTo, AgreesWithTheStraightforwardScheduleAtRandomBoundsUpTo10Million) {
  std::mt19937 generator(20261216);
  std::uniform_int_distribution<int> bounds(0, 10'000'000);
  for (int i = 0; i < 24; ++i) {
    expectSameCountAsStraightforward(bounds(generator));
  }
}

TEST(CountPrimesUpTo, NegativeBoundsHaveNoPrimes) {
  for (const int bound : {-1, -2, -46'341, INT_MIN}) {
    EXPECT_EQ(countPrimesUpTo(bound), 0) << "upper bound " << bound;
  }
}

TEST(CountPrimesUpTo, RejectsBoundsAboveTheLargestNamingIt) {
  for (const int bound : {kLargestUpperBound + 1, 2'147'483'646, INT_MAX}) {
    SCOPED_TRACE("upper bound " + std::to_string(bound));
    try {
      countPrimesUpTo(bound);
      ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& refusal) {
      EXPECT_NE(std::string(refusal.what()).find("2147395599"), std::string::npos)
          << refusal.what();
    }
  }
}

// Stands in for std::cout's buffer while alive; records what is written and
// whether a flush followed the last write.
class CapturedCout {
 public:
  CapturedCout() : original_(std::cout.rdbuf(&buffer_)) {}
  ~CapturedCout() { std::cout.rdbuf(original_); }
  CapturedCout(const CapturedCout&) = delete;
  CapturedCout& operator=(const CapturedCout&) = delete;

  std::string text() const { return buffer_.str(); }
  bool flushedAfterLastWrite() const { return buffer_.flushedAt == buffer_.str().size(); }

 private:
  struct RecordingBuffer : std::stringbuf {
    std::string::size_type flushedAt = std::string::npos;
    int sync() override {
      flushedAt = str().size();
      return 0;
    }
  };

  RecordingBuffer buffer_;
  std::streambuf* original_;
};

TEST(RunEratosthenesSieve, WritesTheCountAsOneFlushedLine) {
  const struct {
    int upperBound;
    const char* line;
  } cases[] = {{100'000'000, "5761455\n"}, {1'000, "168\n"}, {1, "0\n"}, {-7, "0\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("upper bound " + std::to_string(c.upperBound));
    const CapturedCout out;
    runEratosthenesSieve(c.upperBound);
    EXPECT_EQ(out.text(), c.line);
    EXPECT_TRUE(out.flushedAfterLastWrite());
  }
}

TEST(RunEratosthenesSieve, WritesNothingForABoundOutOfRange) {
  const CapturedCout out;
  EXPECT_THROW(runEratosthenesSieve(INT_MAX), std::out_of_range);
  EXPECT_EQ(out.text(), "");
}

}  // namespace

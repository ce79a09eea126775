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

// The block sizes that the L1 cache's size can give, at both ends, and the
// one it gives here.
const int kBlockSizes[] = {kSmallestSieveBlockSize, sieveBlockSizeForThisCore(),
                           kLargestSieveBlockSize};

TEST(CountPrimesUpTo, MatchesKnownValuesOfThePrimeCountingFunctionWithEveryBlockSize) {
  for (const int blockSize : kBlockSizes) {
    for (const auto& known : kKnownCounts) {
      SCOPED_TRACE("upper bound " + std::to_string(known.upperBound) + ", blocks of " +
                   std::to_string(blockSize));
      EXPECT_EQ(countPrimesUpTo(known.upperBound, blockSize), known.primeCount);
    }
  }
  EXPECT_EQ(countPrimesUpTo(100'000'000), 5'761'455);
}

// The candidates run past the first block once the square root of the bound
// does; every one must have been crossed out by the primes below it, found
// in earlier blocks or earlier in its own, by the time it is examined. Tiny
// blocks put the candidates across many blocks. pi(3 * 10^8) is a known
// value of the prime-counting function.
TEST(CountPrimesUpTo, MatchesKnownCountsWithCandidatesPastTheFirstBlock) {
  static_assert(10'000 > kSmallestSieveBlockSize);  // sqrt(10^8)
  EXPECT_EQ(countPrimesUpTo(100'000'000, kSmallestSieveBlockSize), 5'761'455);
  EXPECT_EQ(countPrimesUpTo(300'000'000, kSmallestSieveBlockSize), 16'252'325);
  for (const int blockSize : {1, 2, 3, 7, 64, 1'000}) {
    SCOPED_TRACE("blocks of " + std::to_string(blockSize));
    EXPECT_EQ(countPrimesUpTo(100'000, blockSize), 9'592);
  }
}

// The differential tests below hold the block-by-block schedule to the
// straightforward one, which makes the same marks prime by prime.
void expectSameCountAsStraightforward(int bound, int blockSize) {
  EXPECT_EQ(countPrimesUpTo(bound, blockSize), countPrimesStraightforwardly(bound))
      << "upper bound " << bound << ", blocks of " << blockSize;
}

// Blocks far smaller than the L1 cache ever gives put the candidates of
// these small bounds across many blocks, as the largest bounds do theirs.
constexpr int kTinyBlockSizes[] = {7, 64};

TEST(CountPrimesUpTo, AgreesWithTheStraightforwardScheduleAtEveryBoundUpTo5000) {
  for (int bound = 0; bound <= 5'000; ++bound) {
    expectSameCountAsStraightforward(bound, kSmallestSieveBlockSize);
    for (const int blockSize : kTinyBlockSizes) {
      expectSameCountAsStraightforward(bound, blockSize);
    }
  }
}

TEST(CountPrimesUpTo, AgreesWithTheStraightforwardScheduleAroundBlockEdges) {
  for (const int blockSize : kBlockSizes) {
    for (int edge = blockSize; edge <= 9 * blockSize; edge += blockSize) {
      for (int bound = edge - 4; bound <= edge + 3; ++bound) {  // ends of both blocks
        expectSameCountAsStraightforward(bound, blockSize);
      }
    }
  }
}

// A table of at least one huge page is rounded up to whole huge pages; the
// padding must never show in a count.
TEST(CountPrimesUpTo, AgreesWithTheStraightforwardScheduleAroundWholeHugePages) {
  for (int pages = 1; pages <= 4; ++pages) {
    const int edge = pages * static_cast<int>(kHugePageSize);
    for (int tableLength = edge - 2; tableLength <= edge + 2; ++tableLength) {
      expectSameCountAsStraightforward(tableLength - 1, sieveBlockSizeForThisCore());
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
  for (const int blockSize : kBlockSizes) {
    const int lastEdge = 32 * blockSize;
    int previous = 2;
    for (int prime = 3; previous * previous <= lastEdge; ++prime) {
      if (!isPrime(prime)) {
        continue;
      }
      if (previous * previous / blockSize != prime * prime / blockSize) {
        for (const int square : {previous * previous, prime * prime}) {
          for (const int bound : {square - 1, square, square + 1}) {
            expectSameCountAsStraightforward(bound, blockSize);
          }
        }
      }
      previous = prime;
    }
  }
}

// Blocks of 1,000 put the candidates of bounds past 10^6 across blocks.
TEST(CountPrimesUpTo, AgreesWithTheStraightforwardScheduleAtRandomBoundsUpTo10Million) {
  std::mt19937 generator(20261216);
  std::uniform_int_distribution<int> bounds(0, 10'000'000);
  const int blockSizes[] = {1'000, kBlockSizes[0], kBlockSizes[1], kBlockSizes[2]};
  for (int i = 0; i < 24; ++i) {
    expectSameCountAsStraightforward(bounds(generator), blockSizes[i % 4]);
  }
}

// The L1 cache's size as the C library reports it, to the block: whole 4 KiB
// ways less two, held to the ends, and the fallback where it is unknown.
TEST(SieveBlockSizeFor, LeavesTwoWaysOfTheCacheAndHoldsToItsEnds) {
  constexpr int kKiB = 1024;
  const struct {
    long l1DataCacheBytes;
    int blockSize;
  } cases[] = {
      {0, kFallbackSieveBlockSize}, {-1, kFallbackSieveBlockSize}, {1, 8 * kKiB},
      {16 * kKiB, 8 * kKiB},        {32 * kKiB, 24 * kKiB},        {(48 * kKiB) + 100, 40 * kKiB},
      {48 * kKiB, 40 * kKiB},       {128 * kKiB, 120 * kKiB},      {1L << 30, 120 * kKiB},
  };
  static_assert(kFallbackSieveBlockSize == 24 * kKiB && kSmallestSieveBlockSize == 8 * kKiB &&
                kLargestSieveBlockSize == 120 * kKiB);
  for (const auto& c : cases) {
    EXPECT_EQ(sieveBlockSizeFor(c.l1DataCacheBytes), c.blockSize)
        << "L1 data cache of " << c.l1DataCacheBytes << " bytes";
  }
}

TEST(CountPrimesUpTo, RejectsBlocksOfNoEntries) {
  for (const int blockSize : {0, -1, INT_MIN}) {
    EXPECT_THROW(countPrimesUpTo(10, blockSize), std::invalid_argument);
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

#include "eratosthenes_sieve.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "mark_table.hpp"
#include "sieve_schedules.hpp"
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

const std::vector<SieveSchedule> kChosenSchedules = schedulesTheChoiceGives();

TEST(CountPrimesUpTo, MatchesKnownValuesOfThePrimeCountingFunctionWithEveryChosenSchedule) {
  for (const SieveSchedule& schedule : kChosenSchedules) {
    for (const auto& known : kKnownCounts) {
      SCOPED_TRACE("upper bound " + std::to_string(known.upperBound) + ", " + describe(schedule));
      EXPECT_EQ(countPrimesUpTo(known.upperBound, schedule), known.primeCount);
    }
  }
  EXPECT_EQ(countPrimesUpTo(100'000'000), 5'761'455);
}

// Schedules far smaller than the caches ever give, which put the
// candidates of small bounds across many blocks and segments, as the
// largest bounds do with the chosen ones: segments of one block, of
// several, of a part more than a whole number of blocks, and of the whole
// table; the smallest limit, and one that makes every prime small; and a
// block that would run past INT_MAX, cut at the segment's end.
constexpr SieveSchedule kTinySchedules[] = {
    {.blockSize = 1, .segmentSize = 3, .smallPrimeLimit = kSmallestSmallPrimeLimit},
    {.blockSize = 7, .segmentSize = 7, .smallPrimeLimit = kSmallestSmallPrimeLimit},
    {.blockSize = 7, .segmentSize = 30, .smallPrimeLimit = kSmallestSmallPrimeLimit},
    {.blockSize = 64, .segmentSize = 256, .smallPrimeLimit = kSmallestSmallPrimeLimit},
    {.blockSize = 64, .segmentSize = INT_MAX, .smallPrimeLimit = kSmallestSmallPrimeLimit},
    {.blockSize = 1'000, .segmentSize = 3'000, .smallPrimeLimit = INT_MAX},
    {.blockSize = INT_MAX, .segmentSize = 7, .smallPrimeLimit = kSmallestSmallPrimeLimit},
};

// The candidates run past the first block, and past the first segment,
// once the square root of the bound does; every one must have been crossed
// out by the primes below it by the time it is examined, the large ones,
// found in earlier segments, among them. Past 216^2 = 46,656 there are
// large primes. pi(10^5) and pi(3 * 10^8) are known values of the
// prime-counting function.
TEST(CountPrimesUpTo, MatchesKnownCountsWithCandidatesPastTheFirstBlockAndSegment) {
  for (const SieveSchedule& schedule : kTinySchedules) {
    EXPECT_EQ(countPrimesUpTo(100'000, schedule), 9'592) << describe(schedule);
  }
  for (const SieveSchedule& schedule : kChosenSchedules) {
    if (schedule.blockSize < 17'320) {  // sqrt(3 * 10^8)
      EXPECT_EQ(countPrimesUpTo(300'000'000, schedule), 16'252'325) << describe(schedule);
    }
  }
}

// The differential tests below hold the sieve to the straightforward
// schedule, which makes the same marks prime by prime.
void expectSameCountAsStraightforward(int bound, const SieveSchedule& schedule) {
  EXPECT_EQ(countPrimesUpTo(bound, schedule), countPrimesStraightforwardly(bound))
      << "upper bound " << bound << ", " << describe(schedule);
}

TEST(CountPrimesUpTo, AgreesWithTheStraightforwardScheduleAtEveryBoundUpTo5000) {
  for (int bound = 0; bound <= 5'000; ++bound) {
    expectSameCountAsStraightforward(bound, kChosenSchedules.front());
    for (const SieveSchedule& schedule : {kTinySchedules[2], kTinySchedules[3]}) {
      expectSameCountAsStraightforward(bound, schedule);
    }
  }
}

// Bounds from where the first large primes cross anything out.
TEST(CountPrimesUpTo, AgreesWithTheStraightforwardScheduleWhereLargePrimesMark) {
  std::mt19937 generator(20261217);
  std::uniform_int_distribution<int> bounds(46'000, 1'000'000);
  for (const SieveSchedule& schedule : kTinySchedules) {
    for (int i = 0; i < 4; ++i) {
      expectSameCountAsStraightforward(bounds(generator), schedule);
    }
  }
}

TEST(CountPrimesUpTo, AgreesWithTheStraightforwardScheduleAroundBlockAndSegmentEdges) {
  for (const SieveSchedule& schedule : kChosenSchedules) {
    std::vector<int> sizes = {schedule.blockSize};
    if (schedule.segmentSize != schedule.blockSize) {
      sizes.push_back(schedule.segmentSize);
    }
    for (const int size : sizes) {
      for (int edge = size; edge <= 9 * size; edge += size) {
        for (int bound = edge - 4; bound <= edge + 3; ++bound) {  // ends of both
          expectSameCountAsStraightforward(bound, schedule);
        }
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
      expectSameCountAsStraightforward(tableLength - 1, sieveScheduleForThisCore());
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
  for (const SieveSchedule& schedule : kChosenSchedules) {
    const int blockSize = schedule.blockSize;
    const int lastEdge = 32 * blockSize;
    int previous = 2;
    for (int prime = 3; previous * previous <= lastEdge; ++prime) {
      if (!isPrime(prime)) {
        continue;
      }
      if (previous * previous / blockSize != prime * prime / blockSize) {
        for (const int square : {previous * previous, prime * prime}) {
          for (const int bound : {square - 1, square, square + 1}) {
            expectSameCountAsStraightforward(bound, schedule);
          }
        }
      }
      previous = prime;
    }
  }
}

TEST(CountPrimesUpTo, AgreesWithTheStraightforwardScheduleAtRandomBoundsUpTo10Million) {
  std::mt19937 generator(20261216);
  std::uniform_int_distribution<int> bounds(0, 10'000'000);
  std::vector<SieveSchedule> schedules = kChosenSchedules;
  schedules.push_back(kTinySchedules[5]);
  for (const SieveSchedule& schedule : schedules) {
    for (int i = 0; i < 4; ++i) {
      expectSameCountAsStraightforward(bounds(generator), schedule);
    }
  }
}

// The L1 cache's size as the C library reports it, to the schedule: one
// block of the cache less 8 KiB from 48 KiB up, rounded down to the sizes
// cores have; below, blocks of half of 32 or 16 KiB and segments of four;
// 32 KiB where the size is unknown.
TEST(SieveScheduleFor, FollowsTheL1DataCache) {
  constexpr int kKiB = 1024;
  constexpr SieveSchedule kHalfOf16{
      .blockSize = 8 * kKiB, .segmentSize = 32 * kKiB, .smallPrimeLimit = 512};
  constexpr SieveSchedule kHalfOf32{
      .blockSize = 16 * kKiB, .segmentSize = 64 * kKiB, .smallPrimeLimit = 1'024};
  constexpr SieveSchedule kAllOf48{
      .blockSize = 40 * kKiB, .segmentSize = 40 * kKiB, .smallPrimeLimit = 2'560};
  constexpr SieveSchedule kAllOf64{
      .blockSize = 56 * kKiB, .segmentSize = 56 * kKiB, .smallPrimeLimit = 3'584};
  constexpr SieveSchedule kAllOf128{
      .blockSize = 120 * kKiB, .segmentSize = 120 * kKiB, .smallPrimeLimit = 7'680};
  const struct {
    long l1DataCacheBytes;
    SieveSchedule schedule;
  } cases[] = {
      {-1, kHalfOf32},
      {0, kHalfOf32},
      {1, kHalfOf16},
      {16 * kKiB, kHalfOf16},
      {(32 * kKiB) - 1, kHalfOf16},
      {32 * kKiB, kHalfOf32},
      {(48 * kKiB) - 1, kHalfOf32},
      {48 * kKiB, kAllOf48},
      {(64 * kKiB) - 1, kAllOf48},
      {64 * kKiB, kAllOf64},
      {(128 * kKiB) - 1, kAllOf64},
      {128 * kKiB, kAllOf128},
      {LONG_MAX, kAllOf128},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sieveScheduleFor(c.l1DataCacheBytes), c.schedule)
        << "L1 data cache of " << c.l1DataCacheBytes
        << " bytes: " << describe(sieveScheduleFor(c.l1DataCacheBytes));
  }
  for (const SieveSchedule& schedule : kChosenSchedules) {
    EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases),
                            [&](const auto& c) { return c.schedule == schedule; }))
        << "no case gives " << describe(schedule);
  }
}

TEST(CountPrimesUpTo, RejectsSchedulesOutOfRange) {
  constexpr SieveSchedule kValid{
      .blockSize = 7, .segmentSize = 7, .smallPrimeLimit = kSmallestSmallPrimeLimit};
  for (const int size : {0, -1, INT_MIN}) {
    SieveSchedule blocks = kValid;
    blocks.blockSize = size;
    SieveSchedule segments = kValid;
    segments.segmentSize = size;
    EXPECT_THROW(countPrimesUpTo(10, blocks), std::invalid_argument) << describe(blocks);
    EXPECT_THROW(countPrimesUpTo(10, segments), std::invalid_argument) << describe(segments);
  }
  for (const int limit : {kSmallestSmallPrimeLimit - 1, 2, INT_MIN}) {
    SieveSchedule schedule = kValid;
    schedule.smallPrimeLimit = limit;
    EXPECT_THROW(countPrimesUpTo(10, schedule), std::invalid_argument) << describe(schedule);
  }
  EXPECT_EQ(countPrimesUpTo(10, kValid), 4);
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

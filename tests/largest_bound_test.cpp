// About 2 GB of table and several seconds in a release build (a minute and
// more under an emulator): labelled large.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <limits>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "eratosthenes_sieve.hpp"
#include "sieve_schedules.hpp"

namespace {

// pi(2^31) = 105,097,565 is a known value of the prime-counting function
// (OEIS A007053); 4,085 primes lie above 2,147,395,599 and at or below 2^31
// (counted by trial division, independently of any sieve).
constexpr int kPrimesUpToTheLargestBound = 105'097'565 - 4'085;

constexpr bool kAddressesOf32Bits = sizeof(void*) == 4;

// The table of the largest bound, rounded up to whole huge pages, and room
// for the rest of the test.
constexpr std::uint64_t kMemoryNeeded = (std::uint64_t{1} << 31) + (std::uint64_t{64} << 20);

std::optional<std::uint64_t> readNumber(const std::string& path) {
  std::ifstream file(path);
  std::uint64_t value = 0;
  if (file >> value) {
    return value;
  }
  return std::nullopt;  // missing, or "max"
}

// The memory this process may still take, and what limits it: the kernel's
// estimate of what is available without swapping, and the headroom under
// the memory limit of its cgroup and of each cgroup above it (v2's
// memory.max, v1's memory.limit_in_bytes).
std::pair<std::uint64_t, std::string> memoryAvailable() {
  std::uint64_t available = std::numeric_limits<std::uint64_t>::max();
  std::string limitedBy = "nothing";
  std::ifstream meminfo("/proc/meminfo");
  for (std::string line; std::getline(meminfo, line);) {
    std::istringstream fields(line);
    std::string key;
    std::uint64_t kibibytes = 0;
    if (fields >> key >> kibibytes && key == "MemAvailable:") {
      available = kibibytes * 1024;
      limitedBy = "MemAvailable in /proc/meminfo";
    }
  }
  std::ifstream cgroups("/proc/self/cgroup");
  for (std::string line; std::getline(cgroups, line);) {
    // hierarchy-ID:controllers:path; v2 has no controllers listed.
    const auto first = line.find(':');
    const auto second = line.find(':', first + 1);
    const std::string controllers = line.substr(first + 1, second - first - 1);
    std::string path = line.substr(second + 1);
    std::string root;
    std::string limitFile;
    std::string usageFile;
    if (controllers.empty()) {
      root = "/sys/fs/cgroup";
      limitFile = "memory.max";
      usageFile = "memory.current";
    } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
      root = "/sys/fs/cgroup/memory";
      limitFile = "memory.limit_in_bytes";
      usageFile = "memory.usage_in_bytes";
    } else {
      continue;
    }
    for (;;) {
      const std::string directory = root + (path == "/" ? "" : path);
      const auto limit = readNumber(directory + "/" + limitFile);
      const auto usage = readNumber(directory + "/" + usageFile);
      if (limit && usage) {
        const std::uint64_t headroom = *limit > *usage ? *limit - *usage : 0;
        if (headroom < available) {
          available = headroom;
          limitedBy = directory + "/" + limitFile;
        }
      }
      if (path == "/" || path.empty()) {
        break;
      }
      path = path.substr(0, std::max<std::size_t>(path.rfind('/'), 1));
    }
  }
  return {available, limitedBy};
}

// At the largest bound every multiple comes within a prime's step of
// INT_MAX. Rounded up to whole huge pages, its table takes 2^31 bytes, one
// more than PTRDIFF_MAX, the largest object a 32-bit process can have: there
// no count can be had, and what is checked is that the table is refused
// with std::bad_alloc.
TEST(CountPrimesUpTo, MatchesTheKnownCountAtTheLargestBound) {
  static_assert(kLargestUpperBound == 2'147'395'599);
  if constexpr (kAddressesOf32Bits) {
    RecordProperty("outcome", "32-bit target: only the refusal of the table is checked");
    std::cout << "[          ] 32-bit target: no count is checked, only that the table of "
                 "2 GiB, above PTRDIFF_MAX, is refused with std::bad_alloc\n";
    EXPECT_THROW(countPrimesUpTo(kLargestUpperBound), std::bad_alloc);
    return;
  }
  // Rather skipped than killed for want of memory.
  const auto [available, limitedBy] = memoryAvailable();
  if (available < kMemoryNeeded) {
    GTEST_SKIP() << "the table of the largest bound needs " << (kMemoryNeeded >> 20)
                 << " MiB, and only " << (available >> 20) << " MiB are available here ("
                 << limitedBy << ")";
  }
  // Every schedule that the L1 cache's size can give: with the smaller
  // blocks and segments the candidates run across several of them. And the
  // smallest limit, with candidates across blocks: below it, 211 would be
  // large, and its square, 44,521, a candidate in a later block that only
  // 211 crosses out.
  std::vector<SieveSchedule> schedules = schedulesTheChoiceGives();
  schedules.push_back({.blockSize = 8 * 1024,
                       .segmentSize = 64 * 1024,
                       .smallPrimeLimit = kSmallestSmallPrimeLimit});
  for (const SieveSchedule& schedule : schedules) {
    EXPECT_EQ(countPrimesUpTo(kLargestUpperBound, schedule), kPrimesUpToTheLargestBound)
        << describe(schedule);
  }
}

}  // namespace

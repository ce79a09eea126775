// primes over a schedule given on its command line, for
// bench/sweep_schedules.py, which times it at many:
//
//   schedule_program BLOCK SEGMENT LIMIT   that schedule, sizes in entries
//   schedule_program                       the schedule chosen for this core
//   schedule_program --describe            this core's caches as the C
//                                          library gives them, and the
//                                          schedule chosen for them
//
// It writes what primes writes: the banner, then the count for 10^8.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "eratosthenes_sieve.hpp"
#include "yardsticks.hpp"

namespace {

int positiveNumber(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < 1 || value > kLargestUpperBound) {
    std::fprintf(stderr, "schedule_program: not a size: %s\n", text);
    std::exit(2);
  }
  return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
  SieveSchedule schedule = sieveScheduleForThisCore();
  if (argc == 2 && std::string_view(argv[1]) == "--describe") {
    std::printf("L1d=%ld L2=%ld block=%d segment=%d limit=%d\n", sysconf(_SC_LEVEL1_DCACHE_SIZE),
                sysconf(_SC_LEVEL2_CACHE_SIZE), schedule.blockSize, schedule.segmentSize,
                schedule.smallPrimeLimit);
    return 0;
  }
  if (argc == 4) {
    schedule = {.blockSize = positiveNumber(argv[1]),
                .segmentSize = positiveNumber(argv[2]),
                .smallPrimeLimit = positiveNumber(argv[3])};
  } else if (argc != 1) {
    std::fputs("usage: schedule_program [BLOCK SEGMENT LIMIT | --describe]\n", stderr);
    return 2;
  }
  std::puts("Counting primes...");
  std::cout << countPrimesUpTo(kYardstickBound, schedule) << std::endl;
}

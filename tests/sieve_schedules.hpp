#pragma once

// The schedules that the tests hold the sieve to.

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "eratosthenes_sieve.hpp"

// Every schedule that sieveScheduleFor gives, for any reading of the L1
// data cache, this core's among them: readings from unknown to past the
// largest cache, a kibibyte apart, for no cache size that a core reports
// is not a whole number of them.
inline std::vector<SieveSchedule> schedulesTheChoiceGives() {
  std::vector<long> readings = {-1, 0, 1, LONG_MAX};
  for (long kibibytes = 1; kibibytes <= 1024; ++kibibytes) {
    readings.push_back(kibibytes * 1024);
  }
  std::vector<SieveSchedule> schedules;
  for (const long reading : readings) {
    const SieveSchedule schedule = sieveScheduleFor(reading);
    if (std::find(schedules.begin(), schedules.end(), schedule) == schedules.end()) {
      schedules.push_back(schedule);
    }
  }
  return schedules;
}

inline std::string describe(const SieveSchedule& schedule) {
  return "blocks of " + std::to_string(schedule.blockSize) + ", segments of " +
         std::to_string(schedule.segmentSize) + ", small primes below " +
         std::to_string(schedule.smallPrimeLimit);
}

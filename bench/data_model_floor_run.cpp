// A whole program shaped like primes, for timing beside it: the banner, then
// fillMarkAndScan for 10^8 with the MARKS given, then the zero count. Built
// as fill_and_scan_floor (no marks), byte_store_limit (the sieve's
// 242,570,204 stores at the fastest rate) and mark_mix_limit (the sieve's
// own marks, prime by prime, with no bookkeeping): no byte-table sieve of
// 10^8 that makes those marks can run faster than any of them.

#include <cstdio>
#include <iostream>

#include "data_model_floor.hpp"

int main() {
  std::puts("Counting primes...");
  std::cout << fillMarkAndScan(100'000'000, YardstickMarks::MARKS) << std::endl;
}

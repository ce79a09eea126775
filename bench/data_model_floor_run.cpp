// A whole program shaped like primes, for timing beside it: the banner, then
// fillStoreAndScan for 10^8 with BYTE_STORES stores, then the zero count.
// Built as fill_and_scan_floor (no stores) and byte_store_limit (the sieve's
// 242,570,204 stores at the fastest rate): no byte-table sieve of 10^8 can
// run faster than either.

#include <cstdio>
#include <iostream>

#include "data_model_floor.hpp"

int main() {
  std::puts("Counting primes...");
  std::cout << fillStoreAndScan(100'000'000, BYTE_STORES) << std::endl;
}

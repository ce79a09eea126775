// runEratosthenesSieve over the straightforward schedule, in a table
// allocated as the sieve's is: linked with the program's own main into
// primes_straightforward, the whole-program baseline.

#include <iostream>

#include "eratosthenes_sieve.hpp"
#include "yardsticks.hpp"

void runEratosthenesSieve(int upperBound) {
  const int primeCount = straightforwardBaseline(upperBound);
  std::cout << primeCount << std::endl;
}

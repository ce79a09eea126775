// runEratosthenesSieve over the straightforward schedule: linked with the
// program's own main into primes_straightforward, the whole-program baseline.

#include <iostream>

#include "eratosthenes_sieve.hpp"
#include "straightforward_sieve.hpp"

void runEratosthenesSieve(int upperBound) {
  const int primeCount = countPrimesStraightforwardly(upperBound);
  std::cout << primeCount << std::endl;
}

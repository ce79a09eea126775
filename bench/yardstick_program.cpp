// A whole program shaped like primes, for timing beside it: the banner, then
// the YARDSTICK given (a function of yardsticks.hpp that takes no argument),
// then the number it returns. Built as one program for each yardstick.

#include <cstdio>
#include <iostream>

#include "yardsticks.hpp"

int main() {
  std::puts("Counting primes...");
  std::cout << YARDSTICK() << std::endl;
}

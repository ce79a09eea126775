#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <string>

#include "eratosthenes_sieve.hpp"

namespace {

// A message that cannot be written to standard error has nowhere else to go.
void report(const std::string& message) { static_cast<void>(std::fputs(message.c_str(), stderr)); }

void reportWriteError(int cause) {
  report(cause == 0 ? "primes: write error\n"
                    : std::string("primes: write error: ") + std::strerror(cause) + "\n");
}

// Exit would flush and close standard output too, but ignore the outcome,
// so a full disk would pass for success. Returns whether every byte got out.
bool closeStandardOutput() {
  const bool failedEarlier = std::cout.fail() || std::ferror(stdout) != 0;
  const int earlierCause = errno;  // left by the write that failed, if any
  // The descriptor is closed rather than the FILE: the C++ runtime still
  // flushes stdout at exit, which must not touch a closed stream.
  if (std::fflush(stdout) != 0 || close(STDOUT_FILENO) != 0) {
    reportWriteError(errno);
    return false;
  }
  if (failedEarlier) {
    reportWriteError(earlierCause);
    return false;
  }
  return true;
}

}  // namespace

int main() {
  constexpr int upperBound = 100'000'000;
  std::puts("Counting primes...");
  try {
    runEratosthenesSieve(upperBound);
  } catch (const std::bad_alloc&) {
    report("primes: cannot allocate the table of " + std::to_string(upperBound + 1) + " bytes\n");
    return EXIT_FAILURE;
  }
  return closeStandardOutput() ? EXIT_SUCCESS : EXIT_FAILURE;
}

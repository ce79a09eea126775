#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>

#include "eratosthenes_sieve.hpp"

namespace {

// Reports go to standard error through stdio alone: the allocation failure
// is reported without allocating, and a report that cannot be written has
// nowhere else to go, so its result is dropped.
void reportWriteError(int cause) {
  if (cause == 0) {
    static_cast<void>(std::fputs("primes: write error\n", stderr));
  } else {
    static_cast<void>(std::fprintf(stderr, "primes: write error: %s\n", std::strerror(cause)));
  }
}

bool standardOutputFailed() { return std::cout.fail() || std::ferror(stdout) != 0; }

// The cause of the first write failure: the one already noted, or errno if
// standard output has failed since. Called right after each call that
// writes, before any other call can change errno.
int firstWriteErrorCause(int noted) { return noted == 0 && standardOutputFailed() ? errno : noted; }

// Exit would flush and close standard output too, but ignore the outcome,
// so a full disk would pass for success. Returns whether every byte got out.
bool closeStandardOutput(int earlierCause) {
  const bool failedEarlier = standardOutputFailed();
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
  int writeErrorCause = firstWriteErrorCause(0);
  try {
    runEratosthenesSieve(upperBound);
  } catch (const std::bad_alloc&) {
    static_cast<void>(
        std::fprintf(stderr, "primes: cannot allocate the table of %d bytes\n", upperBound + 1));
    return EXIT_FAILURE;
  }
  writeErrorCause = firstWriteErrorCause(writeErrorCause);
  return closeStandardOutput(writeErrorCause) ? EXIT_SUCCESS : EXIT_FAILURE;
}

// Runs a command with transparent huge pages refused to it, as on a system
// where they are off: the table's advice is then turned down and it stays on
// small pages. For timing the same primes both ways.
//
//   without_huge_pages COMMAND [ARGUMENT...]

#include <sys/prctl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <span>

int main(int argc, char** argv) {
  const std::span arguments(argv, static_cast<std::size_t>(argc));
  if (arguments.size() < 2) {
    std::fputs("usage: without_huge_pages COMMAND [ARGUMENT...]\n", stderr);
    return 2;
  }
  // The setting outlives exec, so the command and its children inherit it.
  if (prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) {
    std::perror("without_huge_pages: prctl");
    return 126;
  }
  execvp(arguments[1], &arguments[1]);
  std::perror("without_huge_pages: exec");
  return 127;
}

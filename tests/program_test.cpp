// Runs the built program the way a user does and checks the exact bytes on
// both streams and the exit status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Built for another machine, primes runs under the emulator that runs the tests.
#ifdef PRIMES_EMULATOR
constexpr bool kEmulated = true;
// The first element is both the path run() hands to execve and the child's argv[0]. Here that is
// the emulator, and the program's path follows as its first argument. No PATH search is made, so
// it must be a usable path.
std::vector<std::string> programCommand() { return {PRIMES_EMULATOR, PRIMES_EXECUTABLE}; }
#else
constexpr bool kEmulated = false;
std::vector<std::string> programCommand() { return {PRIMES_EXECUTABLE}; }
#endif
constexpr const char* kExpectedOutput = "Counting primes...\n5761455\n";

enum class StandardOutput { kCaptured, kFullDevice, kClosed };

struct Invocation {
  std::vector<std::string> arguments{};                   // after the program name
  // Unset and empty differ: unset passes on this process's environment, an empty vector starts the
  // program with no variables at all.
  std::optional<std::vector<std::string>> environment{};  // unset: inherit ours
  StandardOutput standardOutput = StandardOutput::kCaptured;
  std::optional<rlim_t> addressSpaceLimit{};
  bool hugePagesRefused = false;  // as where transparent huge pages are off
};

// What one run left behind. waitStatus is the raw value from waitpid, to be read through
// describe(), or -1 if fork or waitpid failed.
struct Outcome {
  std::string standardOutput;
  std::string standardError;
  int waitStatus = 0;
};

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File makeTemporaryFile() { return {std::tmpfile(), &std::fclose}; }

// The child writes through a duplicate of this file's descriptor, and the two share one offset,
// which therefore stands after the last byte written. Without the rewind nothing would be read.
std::string readAll(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
    text.append(chunk, got);
  }
  return text;
}

// Builds the null-terminated array that execve takes. The pointers lead into the strings
// themselves, so the vector passed in must outlive the result and stay unchanged.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) {
    pointers.push_back(s.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

// In the child only async-signal-safe calls run: everything is prepared
// before the fork.
[[noreturn]] void becomeProgram(const Invocation& invocation, int outFd, int errFd,
                                char* const* argv, char* const* envp) {
  // Both the soft and the hard limit are set, and they stay in force across execve. A failed step
  // of the preparation exits with 125, apart from the 127 of a failed execve.
  if (invocation.addressSpaceLimit) {
    const rlimit limit{*invocation.addressSpaceLimit, *invocation.addressSpaceLimit};
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
      _exit(125);
    }
  }
  // The setting is kept across execve, so it holds for the program and not only for this child.
  if (invocation.hugePagesRefused && prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) {
    _exit(125);
  }
  if (dup2(errFd, STDERR_FILENO) < 0) {
    _exit(125);
  }
  // A negative descriptor stands for a closed standard output: the program then starts without
  // descriptor 1.
  if (outFd < 0) {
    close(STDOUT_FILENO);
  } else if (dup2(outFd, STDOUT_FILENO) < 0) {
    _exit(125);
  }
  // execve returns only when it fails, so the line after it is reached only then.
  execve(argv[0], argv, envp);
  _exit(127);
}

// Prepares arguments, environment and files, forks, waits for the child to end, and only then
// reads both files, so that the output is complete. The files are separate, so the order of writes
// between the two streams is not recorded.
Outcome run(const Invocation& invocation) {
  std::vector<std::string> argumentStrings = programCommand();
  argumentStrings.insert(argumentStrings.end(), invocation.arguments.begin(),
                         invocation.arguments.end());
  std::vector<char*> argv = pointersTo(argumentStrings);
  std::vector<std::string> environmentStrings =
      invocation.environment.value_or(std::vector<std::string>{});
  std::vector<char*> envp = pointersTo(environmentStrings);

  const File out = makeTemporaryFile();
  const File err = makeTemporaryFile();
  int outFd = fileno(out.get());
  int fullDevice = -1;
  if (invocation.standardOutput == StandardOutput::kFullDevice) {
    // Every write to /dev/full fails with ENOSPC. Close-on-exec drops this descriptor at execve,
    // while the copy dup2 makes as standard output does not inherit the flag and stays open.
    fullDevice = open("/dev/full", O_WRONLY | O_CLOEXEC);
    outFd = fullDevice;
  } else if (invocation.standardOutput == StandardOutput::kClosed) {
    outFd = -1;
  }

  Outcome outcome;
  const pid_t child = fork();
  if (child == 0) {
    becomeProgram(invocation, outFd, fileno(err.get()), argv.data(),
                  invocation.environment ? envp.data() : environ);
  }
  if (child < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    outcome.waitStatus = -1;
  } else if (waitpid(child, &outcome.waitStatus, 0) != child) {
    ADD_FAILURE() << "waitpid: " << std::strerror(errno);
    outcome.waitStatus = -1;
  }
  if (fullDevice >= 0) {
    close(fullDevice);
  }
  outcome.standardOutput = readAll(out.get());
  outcome.standardError = readAll(err.get());
  return outcome;
}

// Turns a wait status into text, so that a failed comparison says how the program ended. The -1
// that run() stores is neither an exit nor a signal and gives "wait status -1", which equals no
// exitedWith() text.
std::string describe(int waitStatus) {
  if (WIFEXITED(waitStatus)) {
    return "exited with status " + std::to_string(WEXITSTATUS(waitStatus));
  }
  if (WIFSIGNALED(waitStatus)) {
    return "killed by signal " + std::to_string(WTERMSIG(waitStatus));
  }
  return "wait status " + std::to_string(waitStatus);
}

std::string exitedWith(int status) { return "exited with status " + std::to_string(status); }

void expectTheTwoLinesAndSuccess(const Outcome& outcome) {
  EXPECT_EQ(outcome.standardOutput, kExpectedOutput);
  EXPECT_EQ(outcome.standardError, "");
  EXPECT_EQ(describe(outcome.waitStatus), exitedWith(0));
}

TEST(Program, PrintsTheBannerAndTheCountAndSucceeds) { expectTheTwoLinesAndSuccess(run({})); }

TEST(Program, PrintsTheSameWhateverItsArgumentsOrEnvironment) {
  const struct {
    const char* what;
    Invocation invocation;
  } cases[] = {
      {"arguments", {.arguments = {"--help", "-n", "10", "1000"}}},
      {"empty environment", {.environment = std::vector<std::string>{}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectTheTwoLinesAndSuccess(run(c.invocation));
  }
}

// A locale that groups digits must not reach the count. Without that locale
// on the machine, the program would run in the C locale and prove nothing.
TEST(Program, PrintsTheCountWithoutGroupingInALocaleThatGroupsDigits) {
  constexpr const char* kGroupingLocale = "de_DE.UTF-8";
  // Only a probe for whether the locale is installed: this process never switches to it, and the
  // child gets it by name through LC_ALL, its only variable.
  const locale_t grouping = newlocale(LC_ALL_MASK, kGroupingLocale, locale_t{});
  if (grouping == locale_t{}) {
    GTEST_SKIP() << kGroupingLocale << " is not installed (on Debian: locales, then "
                 << "localedef -i de_DE -f UTF-8 de_DE.UTF-8)";
  }
  freelocale(grouping);
  expectTheTwoLinesAndSuccess(
      run({.environment = std::vector<std::string>{std::string("LC_ALL=") + kGroupingLocale}}));
}

// As where transparent huge pages are off: the table's advice is refused.
TEST(Program, PrintsTheSameWithHugePagesRefused) {
  if (kEmulated) {
    GTEST_SKIP() << "the emulator refuses PR_SET_THP_DISABLE";
  }
  expectTheTwoLinesAndSuccess(run({.hugePagesRefused = true}));
}

TEST(Program, ReportsAnOutputThatCannotBeWritten) {
  const struct {
    StandardOutput target;
    const char* message;
  } cases[] = {
      {StandardOutput::kFullDevice, "primes: write error: No space left on device\n"},
      {StandardOutput::kClosed, "primes: write error: Bad file descriptor\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // In neither case does output reach the temporary file, so only the message and the status are
    // checked.
    const Outcome outcome = run({.standardOutput = c.target});
    EXPECT_EQ(outcome.standardError, c.message);
    EXPECT_EQ(describe(outcome.waitStatus), exitedWith(1));
  }
}

TEST(Program, ReportsATableItCannotAllocateWithoutAborting) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any cap leaves";
#endif
  if (kEmulated) {
    GTEST_SKIP() << "a cap would hold the emulator's own reservations too, which vary from "
                    "run to run: no cap reliably admits the emulator and refuses the table";
  }
  // Room for the program itself, far from room for a 100 MB table.
  const Outcome outcome = run({.addressSpaceLimit = rlim_t{60} << 20});
  // The banner must come out even though the count fails.
  EXPECT_EQ(outcome.standardOutput, "Counting primes...\n");
  EXPECT_EQ(outcome.standardError, "primes: cannot allocate the table of 100000001 bytes\n");
  // An abort would read "killed by signal" here, so the comparison also rules that out.
  EXPECT_EQ(describe(outcome.waitStatus), exitedWith(1));
}

}  // namespace

#!/usr/bin/env python3
"""Times primes against its yardsticks as whole programs, in interleaved
rounds, and prints the tables the docs show.

    bench/compare_programs.py [--rounds N] [--only NAME,...]
                              [--program NAME=COMMAND ...] [BUILD_DIR]

BUILD_DIR is a benchmark build (default build/benchmark). Every program runs
on one CPU, the last this script may use. Every round runs every program
once, the order rotated from round to round, so that a burst
of load on the machine falls on all of them alike; one round before the N
counted ones (default 41) warms the caches and is not counted. Of each run
the kernel's own accounting (wait4) gives the CPU time (user + system), the
peak resident set and the page faults; the wall time is taken around it.

For each program: the median, min and max of its CPU and wall times, and
the medians of its peak memory and page faults. For each program beside
primes: the ratio of primes's time to its time in each round, and the
median of those ratios with a distribution-free 95 % interval, from their
order statistics. The ratios use CPU time, which leaves out the time a run
waits for a core on a shared machine; wall-time ratios are printed beside
them.

--only keeps the named programs of the default set; --program adds one,
e.g. --program 'primes (clang)=build/clang/primes'. A program whose name
ends in "bound" is one that primes cannot beat: if primes ÷ it has a median
below 1, the script says the bound is wrong and exits with status 3."""

import argparse
import math
import os
import re
import shlex
import statistics
import subprocess
import sys
import time

from benchmark_runs import pin_to_one_cpu

CONFIDENCE = 0.95


def default_programs(build):
    """(name, command, what it is) in the order the tables show them."""
    primes = os.path.join(build, "primes")
    bench = os.path.join(build, "bench")
    return [
        ("primes", [primes], "the program"),
        ("primes on small pages", [os.path.join(bench, "without_huge_pages"), primes],
         "the same primes, transparent huge pages refused to it"),
        ("primes_straightforward", [os.path.join(bench, "primes_straightforward")],
         "baseline: the textbook schedule, prime by prime over the whole table, "
         "in a table allocated as primes's is"),
        ("sieve_marks_reference", [os.path.join(bench, "sieve_marks_reference")],
         "reference: the fill, exactly the sieve's marks prime by prime in one L1-resident "
         "window with no bookkeeping, and the table scanned from memory as they go"),
        ("cached_count_bound", [os.path.join(bench, "cached_count_bound")],
         "bound: the fill, then stretch by stretch of 16 KiB its share of the sieve's "
         "242,570,204 stores at the fastest rate and its count while cached"),
        ("store_rate_bound", [os.path.join(bench, "store_rate_bound")],
         "bound: the fill and the sieve's 242,570,204 stores at the fastest rate, "
         "the table never read"),
        ("fill_and_scan_bound", [os.path.join(bench, "fill_and_scan_bound")],
         "bound: the table allocated, filled and read once, nothing crossed out"),
    ]


def cpu():
    fields = {}
    for line in subprocess.run(["lscpu"], capture_output=True, text=True, check=True,
                               env={**os.environ, "LC_ALL": "C"}).stdout.splitlines():
        key, _, value = line.partition(":")
        fields[key.strip()] = value.strip()
    name = fields.get("Model name", "unknown CPU")
    details = [f"family {fields.get('CPU family', '?')} model {fields.get('Model', '?')}",
               f"{fields.get('CPU(s)', '?')} CPUs"]
    if "Hypervisor vendor" in fields:
        details.append(f"under {fields['Hypervisor vendor']}")
    return f"{name} ({', '.join(details)})"


def compiler(build):
    """The compiler the build tree was configured with: CMakeFiles keeps one
    directory for each CMake version that ever configured it, so take the one
    that CMakeCache.txt names."""
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as file:
            cache = dict(re.findall(r"^CMAKE_CACHE_(MAJOR|MINOR|PATCH)_VERSION:\w+=(\d+)$",
                                    file.read(), re.MULTILINE))
        version = f"{cache['MAJOR']}.{cache['MINOR']}.{cache['PATCH']}"
        path = os.path.join(build, "CMakeFiles", version, "CMakeCXXCompiler.cmake")
        with open(path, encoding="utf-8") as file:
            text = file.read()
    except (OSError, KeyError):
        return "unknown compiler"
    found = dict(re.findall(r'set\(CMAKE_CXX_COMPILER_(ID|VERSION) "([^"]*)"\)', text))
    return f"{found.get('ID', '?')} {found.get('VERSION', '?')}"


def run_once(command):
    """One run with its output thrown away: (CPU seconds, wall seconds, peak
    resident set in KiB, page faults that needed no disk)."""
    to_null = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
    start = time.perf_counter()
    pid = os.posix_spawnp(command[0], command, os.environ, file_actions=to_null)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{shlex.join(command)} failed: wait status {status}")
    return usage.ru_utime + usage.ru_stime, wall, usage.ru_maxrss, usage.ru_minflt


def run_rounds(programs, rounds):
    """Maps each name to its runs, one per counted round: in round r the
    programs run in the order of the list rotated by r places."""
    runs = {name: [] for name, _ in programs}
    for round_number in range(-1, rounds):  # round -1 warms up
        shift = round_number % len(programs)
        for name, command in programs[shift:] + programs[:shift]:
            run = run_once(command)
            if round_number >= 0:
                runs[name].append(run)
    return runs


def median_interval(values):
    """The median of the values and a distribution-free interval that holds
    the true median with at least CONFIDENCE probability: the j-th smallest
    and the j-th largest value, j as large as allows it, from the binomial
    distribution with p = 1/2. With too few values for that, the whole range."""
    ordered = sorted(values)
    n = len(ordered)
    below = 0.0  # P(Binomial(n, 1/2) <= j - 1), for the j tried next
    j = 0
    while j < n // 2:
        below_next = below + math.comb(n, j) / 2**n
        if 1 - 2 * below_next < CONFIDENCE:
            break
        below = below_next
        j += 1
    j = max(j, 1)
    return statistics.median(ordered), ordered[j - 1], ordered[n - j], j, 1 - 2 * below


def ordinal(number):
    suffix = "th" if 10 <= number % 100 <= 20 else {1: "st", 2: "nd", 3: "rd"}.get(number % 10, "th")
    return f"{number}{suffix}"


def milliseconds(seconds):
    return f"{seconds * 1e3:.1f} ms"


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n", maxsplit=1)[0])
    parser.add_argument("--rounds", type=int, default=41)
    parser.add_argument("--only", help="comma-separated names of the default programs to keep")
    parser.add_argument("--program", action="append", default=[], metavar="NAME=COMMAND",
                        help="another program to time, its command split as a shell would")
    parser.add_argument("build", nargs="?", default="build/benchmark")
    arguments = parser.parse_args()
    if arguments.rounds < 6:
        parser.error("--rounds: at least 6, for a 95 % interval")
    return arguments


def main():
    arguments = parse_arguments()
    table = default_programs(arguments.build)
    if arguments.only:
        kept = arguments.only.split(",")
        table = [row for row in table if row[0] in kept]
        if "primes" not in kept or len(table) != len(kept):
            sys.exit(f"--only: names from {', '.join(row[0] for row in default_programs(''))}, "
                     "primes among them")
    for extra in arguments.program:
        name, separator, command = extra.partition("=")
        if not separator or not command:
            sys.exit(f"--program: NAME=COMMAND, not {extra!r}")
        table.append((name, shlex.split(command), "given on the command line"))
    for name, command, _ in table:
        if not os.access(command[0], os.X_OK):
            sys.exit(f"{command[0]}: not built; build the benchmark preset first")

    pinned = pin_to_one_cpu()
    runs = run_rounds([(name, command) for name, command, _ in table], arguments.rounds)

    print(f"CPU: {cpu()}; compiler: {compiler(arguments.build)}")
    print(f"{arguments.rounds} rounds after one warm-up round; each round runs every program "
          f"once, the order rotated, all on CPU {pinned}; CPU time = user + system, from wait4")
    print()
    print("| program | CPU median | min | max | wall median | min | max "
          "| peak memory | page faults |")
    print("| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |")
    for name, _, _ in table:
        cpu_times, wall_times, peaks, faults = zip(*runs[name])
        cells = [milliseconds(f(times)) for times in (cpu_times, wall_times)
                 for f in (statistics.median, min, max)]
        print(f"| `{name}` | " + " | ".join(cells)
              + f" | {statistics.median(peaks):,.0f} KiB | {statistics.median(faults):,.0f} |")
    print()

    order = coverage = None
    wrong_bounds = []
    print("| ratio, per round | CPU: median | 95 % interval | wall: median | 95 % interval |")
    print("| --- | ---: | ---: | ---: | ---: |")
    for name, _, _ in table[1:]:
        cells = []
        for column in (0, 1):  # CPU, then wall
            ratios = [p[column] / q[column] for p, q in zip(runs["primes"], runs[name])]
            middle, low, high, order, coverage = median_interval(ratios)
            cells += [f"{middle:.3f}", f"{low:.3f} – {high:.3f}"]
            if column == 0 and name.endswith("bound") and middle < 1:
                wrong_bounds.append(name)
        print(f"| primes ÷ `{name}` | " + " | ".join(cells) + " |")
    print()
    ends = ("smallest", "largest") if order == 1 else (f"{ordinal(order)} smallest",
                                                         f"{ordinal(order)} largest")
    print(f"Each interval runs from the {ends[0]} to the {ends[1]} "
          f"of the {arguments.rounds} ratios: it holds their true median with probability "
          f"{coverage:.3f}. Below 1, primes took less time.")
    print()
    for name, _, what in table:
        print(f"- `{name}`: {what}")
    for name in wrong_bounds:
        print(f"\nprimes ran faster than `{name}`: a bound that primes passes is wrong.",
              file=sys.stderr)
    if wrong_bounds:
        sys.exit(3)


if __name__ == "__main__":
    main()

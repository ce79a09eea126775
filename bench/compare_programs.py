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
import os
import shlex
import statistics
import sys

from benchmark_runs import cpu, compiler, median_interval, ordinal, pin_to_one_cpu, run_rounds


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

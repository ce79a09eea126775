#!/usr/bin/env python3
"""Times the sieve for 10^8 as a whole program over a grid of schedules,
interleaved as bench/compare_programs.py times programs, and prints each
against the schedule chosen for this core, with the CPU and its caches.

    bench/sweep_schedules.py [--rounds N] [BUILD_DIR]

BUILD_DIR is a benchmark build (default build/benchmark); the program timed
is its bench/schedule_program, which takes the schedule on its command line.
The grid: blocks of 8, 16, 24 and 32 KiB and of the L1 data cache less
8 KiB, each with segments of 1, 2, 4 and 8 blocks; the small primes are
those below a sixteenth of the block, as in 1.4.0. 1.4.0's schedule (16 KiB
blocks, 64 KiB segments) and 1.4.1's (one block of the L1 data cache less
8 KiB for every prime) are among them. Each round runs every schedule once,
the order rotated; one round before the N counted ones (default 31) is not
counted. Each ratio is the median of the per-round ratios of CPU time, the
schedule's to the chosen one's, with a distribution-free 95 % interval.
Above 1, the schedule took longer than the chosen one. Takes about a minute
per 31 rounds where a run takes 80 ms."""

import argparse
import os
import statistics
import subprocess
import sys

from benchmark_runs import cpu, compiler, median_interval, ordinal, pin_to_one_cpu, run_rounds

KIB = 1024
BLOCKS_PER_SEGMENT = (1, 2, 4, 8)


def chosen_here(program):
    """This core's L1d and L2 in bytes as the C library gives them (0 or -1
    where it does not know), and the schedule the sieve chooses for them."""
    described = subprocess.run([program, "--describe"], capture_output=True, text=True,
                               check=True).stdout.split()
    fields = {key: int(value) for key, _, value in (word.partition("=") for word in described)}
    return fields["L1d"], fields["L2"], (fields["block"], fields["segment"], fields["limit"])


def single_block(l1_data_cache):
    """1.4.1's one block for every prime: the L1 data cache less 8 KiB, taken
    as 32 KiB where the C library does not know it."""
    return (l1_data_cache if l1_data_cache > 0 else 32 * KIB) - 8 * KIB


def grid(l1_data_cache):
    """(block, segment, limit) in entries: every block with every segment."""
    blocks = [8 * KIB, 16 * KIB, 24 * KIB, 32 * KIB]
    if single_block(l1_data_cache) not in blocks:
        blocks.append(single_block(l1_data_cache))
    return [(block, count * block, block // 16) for block in sorted(blocks)
            for count in BLOCKS_PER_SEGMENT]


def size(entries):
    return f"{entries // KIB} KiB" if entries % KIB == 0 else f"{entries:,}"


def known_as(schedule, l1_data_cache):
    block, segment, limit = schedule
    names = []
    if schedule == (16 * KIB, 64 * KIB, 1024):
        names.append("1.4.0's")
    if block == segment == single_block(l1_data_cache):
        names.append("1.4.1's")
    return ", ".join(names)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n", maxsplit=1)[0])
    parser.add_argument("--rounds", type=int, default=31)
    parser.add_argument("build", nargs="?", default="build/benchmark")
    arguments = parser.parse_args()
    if arguments.rounds < 6:
        parser.error("--rounds: at least 6, for a 95 % interval")
    program = os.path.join(arguments.build, "bench", "schedule_program")
    if not os.access(program, os.X_OK):
        sys.exit(f"{program}: not built; build the benchmark preset first")

    l1, l2, chosen = chosen_here(program)
    schedules = grid(l1)
    if chosen not in schedules:
        schedules.append(chosen)
    programs = [(schedule, [program] + [str(value) for value in schedule])
                for schedule in schedules]
    pinned = pin_to_one_cpu()
    runs = run_rounds(programs, arguments.rounds)

    print(f"CPU: {cpu()}; L1d {l1 // KIB} KiB, L2 {l2 // KIB} KiB (sysconf); "
          f"compiler: {compiler(arguments.build)}")
    print(f"chosen here: blocks of {size(chosen[0])}, segments of {size(chosen[1])}, "
          f"small primes below {chosen[2]:,}")
    print(f"{arguments.rounds} rounds after one warm-up round; each round runs every schedule "
          f"once, the order rotated, all on CPU {pinned}; CPU time = user + system, from wait4")
    print()
    print("| block | segment | small primes below | CPU median | ÷ chosen: median "
          "| 95 % interval | |")
    print("| ---: | ---: | ---: | ---: | ---: | ---: | --- |")
    order = coverage = None
    for schedule in schedules:
        ratios = [run[0] / own[0] for run, own in zip(runs[schedule], runs[chosen])]
        middle, low, high, order, coverage = median_interval(ratios)
        cpu_median = statistics.median(run[0] for run in runs[schedule])
        notes = ", ".join(note for note in ("chosen here" if schedule == chosen else "",
                                            known_as(schedule, l1)) if note)
        print(f"| {size(schedule[0])} | {size(schedule[1])} | {schedule[2]:,} "
              f"| {cpu_median * 1e3:.1f} ms | {middle:.3f} | {low:.3f} – {high:.3f} | {notes} |")
    print()
    print(f"Each interval runs from the {ordinal(order)} smallest to the {ordinal(order)} largest "
          f"of the {arguments.rounds} ratios: it holds their true median with probability "
          f"{coverage:.3f}. Above 1, the schedule took longer than the chosen one.")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Runs sieve_benchmark with its repetitions interleaved at random and prints
the tables the docs show: the median, min and max of each benchmark's
repetitions, the ratios of the medians, and the CPU and compiler measured.

    bench/in_process_table.py [--repetitions N] [BUILD_DIR]

BUILD_DIR is a benchmark build (default build/benchmark). Takes about a
minute; the JSON output is kept as BUILD_DIR/in_process_table.json."""

import argparse
import json
import os
import subprocess
import sys

from benchmark_runs import machine, pin_to_one_cpu, repetition_times, spread

SCHEDULES = ["blocks", "straightforward", "fill_and_scan_bound"]


def milliseconds(nanoseconds):
    return f"{nanoseconds / 1e6:.3g} ms"


def cell(times):
    median, low, high = spread(times)
    return f"{milliseconds(median)} ({milliseconds(low)} – {milliseconds(high)})"


def median(times):
    return spread(times)[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("build", nargs="?", default="build/benchmark")
    arguments = parser.parse_args()

    benchmark = os.path.join(arguments.build, "bench", "sieve_benchmark")
    if not os.access(benchmark, os.X_OK):
        sys.exit(f"{benchmark}: not built; build the benchmark preset first")
    export = os.path.join(arguments.build, "in_process_table.json")
    pinned = pin_to_one_cpu()
    subprocess.run([benchmark, f"--benchmark_repetitions={arguments.repetitions}",
                    "--benchmark_enable_random_interleaving=true",
                    f"--benchmark_out={export}", "--benchmark_out_format=json"],
                   check=True, stdout=subprocess.DEVNULL)
    with open(export, encoding="utf-8") as file:
        report = json.load(file)
    times = repetition_times(report)

    cpu, compiler = machine(report)
    print(f"CPU: {cpu}; compiler: {compiler}")
    print(f"Google Benchmark on CPU {pinned}, {arguments.repetitions} repetitions of each in "
          "random order; each cell: median (min – max)")
    print()
    print("| bound | blocks | straightforward | fill_and_scan_bound "
          "| blocks ÷ straightforward | blocks ÷ fill_and_scan_bound |")
    print("| ---: | ---: | ---: | ---: | ---: | ---: |")
    bounds = sorted(bound for name, bound in times if name == "blocks")
    for bound in bounds:
        row = [times[name, bound] for name in SCHEDULES]
        ratios = [median(row[0]) / median(row[1]), median(row[0]) / median(row[2])]
        print(f"| {bound:,} | " + " | ".join(cell(t) for t in row) + " | "
              + " | ".join(f"{ratio:.2f}" for ratio in ratios) + " |")
    print()
    steps = sorted(step for name, step in times if name == "byte_stores_at_step")
    if steps:
        fastest = median(times["byte_stores_at_step", steps[0]])
        print(f"| 242,570,204 byte stores, step | time | against step {steps[0]} |")
        print("| ---: | ---: | ---: |")
        for step in steps:
            step_times = times["byte_stores_at_step", step]
            print(f"| {step} bytes | {cell(step_times)} | {median(step_times) / fastest:.2f} |")
        print()
    overhead = times.get(("harness_overhead", None))
    if overhead:
        print(f"harness_overhead: {median(overhead):.2f} ns per iteration (median)")


if __name__ == "__main__":
    main()

"""What the bench scripts share: pinning the measured programs to one CPU,
and reading what sieve_benchmark writes with --benchmark_out_format=json:
the time of every repetition of every benchmark, and the CPU and compiler."""

import os
import statistics
from collections import defaultdict

UNIT_NANOSECONDS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}


def pin_to_one_cpu():
    """Keeps this process, and every program it starts, on the last CPU it
    may use, and returns that CPU. A single-threaded program that the
    scheduler moves from core to core, away from its caches, runs a little
    slower each time, and by how much varies from run to run; on one CPU it
    does not move. The last one is taken because CPU 0 handles most of the
    interrupts."""
    cpu = max(os.sched_getaffinity(0))
    os.sched_setaffinity(0, {cpu})
    return cpu


def repetition_times(report):
    """Maps (name, argument) to the real time of each repetition in
    nanoseconds; the argument is an int, or None for a benchmark without."""
    times = defaultdict(list)
    for run in report["benchmarks"]:
        if run.get("run_type", "iteration") != "iteration":
            continue
        name, _, argument = run["run_name"].partition("/")
        key = (name, int(argument) if argument else None)
        times[key].append(run["real_time"] * UNIT_NANOSECONDS[run["time_unit"]])
    return times


def spread(values):
    """(median, min, max) of the values."""
    return statistics.median(values), min(values), max(values)


def machine(report):
    """The CPU and the compiler that sieve_benchmark recorded."""
    context = report.get("context", {})
    return context.get("cpu", "an unrecorded CPU"), context.get("compiler", "an unrecorded compiler")

"""Reads what sieve_benchmark writes with --benchmark_out_format=json: the
time of every repetition of every benchmark, and the CPU and compiler."""

import statistics
from collections import defaultdict

UNIT_NANOSECONDS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}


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

"""What the bench scripts share: pinning the measured programs to one CPU;
naming the CPU and the compiler; timing whole programs in interleaved
rounds, and the median of per-round ratios with its interval; and reading
what sieve_benchmark writes with --benchmark_out_format=json: the time of
every repetition of every benchmark, and the CPU and compiler."""

import math
import os
import re
import shlex
import statistics
import subprocess
import sys
import time
from collections import defaultdict

CONFIDENCE = 0.95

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

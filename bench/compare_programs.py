#!/usr/bin/env python3
"""Times primes against its yardsticks as whole programs with hyperfine and
prints the table the docs show: median, min and max of each program, the
ratio of primes's median to the program's median, each program's peak
memory and page faults, and the CPU and compiler that were measured.

    bench/compare_programs.py [--runs N] [BUILD_DIR]

BUILD_DIR is a release build (default build/release). hyperfine (Debian's
hyperfine package) runs each program N times (default 41) after 3 warm-up
runs; its JSON export is kept as BUILD_DIR/compare_programs.json. Each
program's runs come in one stretch, so a burst of load on the machine lands
on one program only: run it twice and distrust a ratio that moves."""

import argparse
import json
import os
import re
import shlex
import statistics
import subprocess
import sys

MEMORY_RUNS = 9


def programs(build):
    """(name, command, what it is) in the order the table shows them."""
    primes = os.path.join(build, "primes")
    bench = os.path.join(build, "bench")
    return [
        ("primes", [primes], "the program"),
        ("primes on small pages", [os.path.join(bench, "without_huge_pages"), primes],
         "the same primes, transparent huge pages refused to it"),
        ("mark_mix_limit", [os.path.join(bench, "mark_mix_limit")],
         "the floor plus exactly the sieve's marks for 10^8, prime by prime at each one's "
         "stride, in one L1-resident window, with no bookkeeping"),
        ("byte_store_limit", [os.path.join(bench, "byte_store_limit")],
         "the floor plus as many byte stores at the fastest rate"),
        ("fill_and_scan_floor", [os.path.join(bench, "fill_and_scan_floor")],
         "the table allocated, filled and scanned, nothing crossed out"),
        ("primes_straightforward", [os.path.join(bench, "primes_straightforward")],
         "the textbook schedule, prime by prime over the whole table"),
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


def memory_use(command):
    """The medians over several runs of the largest resident set, in KiB,
    and of the page faults that needed no disk, as the kernel counts them."""
    peaks, faults = [], []
    for _ in range(MEMORY_RUNS):
        child = subprocess.Popen(command, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        if status != 0:
            sys.exit(f"{shlex.join(command)} failed: wait status {status}")
        peaks.append(usage.ru_maxrss)
        faults.append(usage.ru_minflt)
    return statistics.median(peaks), statistics.median(faults)


def milliseconds(seconds):
    return f"{seconds * 1e3:.1f} ms"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=41)
    parser.add_argument("build", nargs="?", default="build/release")
    arguments = parser.parse_args()

    table = programs(arguments.build)
    for _, command, _ in table:
        if not os.access(command[0], os.X_OK):
            sys.exit(f"{command[0]}: not built; build the release preset first")
    export = os.path.join(arguments.build, "compare_programs.json")
    hyperfine = ["hyperfine", "-N", "-w", "3", "-r", str(arguments.runs), "--style", "none",
                 "--export-json", export]
    for name, command, _ in table:
        hyperfine += ["--command-name", name, shlex.join(command)]
    subprocess.run(hyperfine, check=True, stdout=subprocess.DEVNULL)

    with open(export, encoding="utf-8") as file:
        results = {result["command"]: result for result in json.load(file)["results"]}
    primes_median = results["primes"]["median"]

    print(f"CPU: {cpu()}; compiler: {compiler(arguments.build)}")
    print(f"hyperfine -N, {arguments.runs} runs of each after 3 warm-ups; "
          f"peak memory and page faults: median of {MEMORY_RUNS} more runs")
    print()
    print("| program | median | min | max | primes ÷ program (medians) | peak memory | page faults |")
    print("| --- | ---: | ---: | ---: | ---: | ---: | ---: |")
    for name, command, _ in table:
        result = results[name]
        ratio = "" if name == "primes" else f"{primes_median / result['median']:.2f}"
        peak, faults = memory_use(command)
        print(f"| `{name}` | {milliseconds(result['median'])} | {milliseconds(result['min'])} | "
              f"{milliseconds(result['max'])} | {ratio} | {peak:,.0f} KiB | {faults:,.0f} |")
    print()
    for name, _, what in table:
        print(f"- `{name}`: {what}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Sweeps the bound from 10^3 to the largest with sieve_benchmark and draws
nanoseconds per table entry against the bound as an SVG chart, one line per
program, from the median of three repetitions at each bound.

    bench/plot_scaling.py build/release/bench/sieve_benchmark doc/scaling.svg
    bench/plot_scaling.py --json SWEEP.json doc/scaling.svg   (redraw only)

The sweep takes several minutes and about 2 GB of memory; its JSON output is
kept beside the chart's output as OUTPUT.json. Needs gnuplot (Debian's
gnuplot-nox)."""

import json
import platform
import subprocess
import sys

# Google Benchmark names, in the order and with the titles the chart shows.
PROGRAMS = {
    "straightforward": "straightforward schedule",
    "blocks": "primes: blocks of 32 KiB, table on huge pages",
    "fill_and_scan_floor": "floor: the table filled and scanned only",
}

UNIT_NANOSECONDS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}


def run_sweep(benchmark, json_path):
    # The CPU goes into the JSON, so a redraw elsewhere still names the one
    # that was measured.
    subprocess.run(
        [benchmark, "--sweep", "--benchmark_repetitions=3",
         "--benchmark_report_aggregates_only=true", f"--benchmark_context=cpu_name={cpu_name()}",
         f"--benchmark_out={json_path}", "--benchmark_out_format=json"],
        check=True)


def cpu_name():
    with open("/proc/cpuinfo", encoding="utf-8") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return platform.processor() or "unknown CPU"


def wanted(run, repeated):
    """The median of repeated runs, or else the single run."""
    if repeated:
        return run.get("aggregate_name") == "median"
    return run.get("run_type", "iteration") == "iteration"


def series(report):
    """Maps each program to its (bound, nanoseconds per entry) points."""
    points = {name: [] for name in PROGRAMS}
    repeated = any(run.get("run_type") == "aggregate" for run in report["benchmarks"])
    for run in report["benchmarks"]:
        if not wanted(run, repeated):
            continue
        name, bound = run["run_name"].split("/")[:2]
        if name in points:
            bound = int(bound)
            time = run["real_time"] * UNIT_NANOSECONDS[run["time_unit"]]
            points[name].append((bound, time / (bound + 1)))
    return {name: sorted(p) for name, p in points.items() if p}


def gnuplot_script(points, machine, output):
    lines = [
        "set terminal svg size 800,500 dynamic font 'sans,13' background '#ffffff'",
        f"set output '{output}'",
        f"set title 'Time per table entry as the bound grows, on {machine}'",
        "set xlabel 'bound N (log scale)'",
        "set ylabel 'nanoseconds per table entry (log scale)'",
        "set logscale xy",
        "set xrange [500:5e9]",
        "set format x '10^{%T}'",
        "set grid",
        "set key top left",
    ]
    plots = [f"'-' using 1:2 with linespoints lw 2 title '{PROGRAMS[name]}'" for name in points]
    lines.append("plot " + ", ".join(plots))
    for name in points:
        lines += [f"{bound} {value}" for bound, value in points[name]]
        lines.append("e")
    return "\n".join(lines) + "\n"


def main():
    arguments = sys.argv[1:]
    if len(arguments) != 2 and not (len(arguments) == 3 and arguments[0] == "--json"):
        sys.exit(__doc__)
    output = arguments[-1]
    if arguments[0] == "--json":
        json_path = arguments[1]
    else:
        json_path = output.rsplit(".", 1)[0] + ".json"
        run_sweep(arguments[0], json_path)
    with open(json_path, encoding="utf-8") as file:
        report = json.load(file)
    points = series(report)
    if not points:
        sys.exit(f"{json_path}: no runs of {', '.join(PROGRAMS)}")
    machine = report.get("context", {}).get("cpu_name", "an unrecorded CPU")
    subprocess.run(["gnuplot"], input=gnuplot_script(points, machine, output), text=True,
                   check=True)


if __name__ == "__main__":
    main()

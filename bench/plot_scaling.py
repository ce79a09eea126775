#!/usr/bin/env python3
"""Draws doc/scaling.svg from sieve_benchmark's JSON output (run with --sweep,
best with repetitions): nanoseconds per table entry against the bound, one
line per program, from the median of the repetitions where there are some.

    bench/plot_scaling.py SWEEP.json OUTPUT.svg

Needs gnuplot (Debian's gnuplot-nox)."""

import json
import subprocess
import sys

# JSON names, in the order and with the titles the chart shows them.
PROGRAMS = {
    "straightforward": "straightforward schedule",
    "blocks": "primes (blocks of 32 KiB, huge pages)",
    "fill_and_scan_floor": "floor: fill and scan only",
}

UNIT_NANOSECONDS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}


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


def gnuplot_script(points, context, output):
    lines = [
        f"set terminal svg size 800,500 dynamic font 'sans,13' background '#ffffff'",
        f"set output '{output}'",
        f"set title 'Time per table entry as the bound grows ({context})' font 'sans,13'",
        "set xlabel 'bound N (log scale)'",
        "set ylabel 'nanoseconds per entry (log scale)'",
        "set logscale xy",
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
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, output = sys.argv[1:]
    with open(source, encoding="utf-8") as file:
        report = json.load(file)
    points = series(report)
    if not points:
        sys.exit(f"{source}: no runs of {', '.join(PROGRAMS)}")
    context = report.get("context", {})
    cpu = f"{context.get('num_cpus', '?')} CPUs at {context.get('mhz_per_cpu', '?')} MHz"
    subprocess.run(["gnuplot"], input=gnuplot_script(points, cpu, output), text=True, check=True)


if __name__ == "__main__":
    main()

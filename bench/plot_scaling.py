#!/usr/bin/env python3
"""Sweeps the bound from 10^3 to the largest with sieve_benchmark and draws
nanoseconds per table entry against the bound as an SVG chart, one line per
program. Each point is the median of five repetitions at that bound, with a
bar from the fastest to the slowest of them, so that a noisy run shows.

    bench/plot_scaling.py build/benchmark/bench/sieve_benchmark doc/scaling.svg
    bench/plot_scaling.py --json SWEEP.json doc/scaling.svg   (redraw only)

Prints the medians it draws, with the ratios of blocks to the fill-and-scan
bound and of the straightforward schedule to blocks at each bound.

The sweep takes several minutes and about 2 GB of memory; its JSON output
is kept beside the chart's output as OUTPUT.json. Needs gnuplot (Debian's
gnuplot-nox)."""

import json
import os
import subprocess
import sys

from benchmark_runs import machine, pin_to_one_cpu, repetition_times, spread

# Google Benchmark names, in the order and with the titles the chart shows.
PROGRAMS = {
    "straightforward": "straightforward schedule",
    "blocks": "primes: {schedule}, table on huge pages",
    "fill_and_scan_bound": "bound: the table filled and scanned only",
}

REPETITIONS = 5


def run_sweep(benchmark, json_path):
    # The console shows the aggregates; the JSON keeps every repetition, for
    # the spread, and the CPU, so that a redraw elsewhere still names it.
    pin_to_one_cpu()
    subprocess.run(
        [benchmark, "--sweep", f"--benchmark_repetitions={REPETITIONS}",
         "--benchmark_display_aggregates_only=true",
         f"--benchmark_out={json_path}", "--benchmark_out_format=json"],
        check=True)


def series(report):
    """Maps each program to its (bound, median, min, max) points, in
    nanoseconds per table entry, over the repetitions at each bound."""
    points = {name: [] for name in PROGRAMS}
    for (name, bound), times in repetition_times(report).items():
        if name in points:
            per_entry = [time / (bound + 1) for time in times]
            points[name].append((bound, *spread(per_entry)))
    return {name: sorted(p) for name, p in points.items() if p}


def print_medians(points, cpu):
    """The medians the chart draws, and the ratios the docs quote."""
    medians = {name: {bound: median for bound, median, _, _ in p} for name, p in points.items()}
    print(f"CPU: {cpu}; nanoseconds per table entry, median of the repetitions at each bound")
    print()
    print("| bound | " + " | ".join(medians) + " | blocks ÷ fill_and_scan_bound | straightforward ÷ blocks |")
    print("| ---: |" + " ---: |" * (len(medians) + 2))
    for bound in sorted(medians["blocks"]):
        blocks = medians["blocks"][bound]
        row = [f"{medians[name][bound]:.3g}" for name in medians]
        ratios = [blocks / medians["fill_and_scan_bound"][bound],
                  medians["straightforward"][bound] / blocks]
        print(f"| {bound:,} | " + " | ".join(row) + " | "
              + " | ".join(f"{ratio:.2f}" for ratio in ratios) + " |")


def quoted(text):
    """text as a gnuplot string in single quotes, where '' stands for '."""
    return "'" + text.replace("'", "''") + "'"


def gnuplot_script(points, cpu, schedule, output):
    lines = [
        "set terminal svg size 800,500 dynamic font 'sans,13' background '#ffffff'",
        f"set output {quoted(output)}",
        f"set title {quoted(f'Time per table entry as the bound grows, on {cpu}')}",
        "set xlabel 'bound N (log scale)'",
        "set ylabel 'nanoseconds per table entry (log scale)'",
        "set logscale xy",
        "set xrange [500:5e9]",
        "set format x '10^{%T}'",
        "set grid",
        "set key top left",
    ]
    lines.append("set label 'points: median of the runs at each bound; bars: fastest to slowest' "
                 "at graph 0.99, graph 0.04 right font 'sans,10'")
    plots = [f"'-' using 1:2:3:4 with yerrorlines lw 2 "
             f"title '{PROGRAMS[name].format(schedule=schedule)}'"
             for name in points]
    lines.append("plot " + ", ".join(plots))
    for name in points:
        lines += [" ".join(str(value) for value in point) for point in points[name]]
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
        json_path = os.path.splitext(output)[0] + ".json"
        run_sweep(arguments[0], json_path)
    with open(json_path, encoding="utf-8") as file:
        report = json.load(file)
    points = series(report)
    if not points:
        sys.exit(f"{json_path}: no runs of {', '.join(PROGRAMS)}")
    cpu, _ = machine(report)
    schedule = report.get("context", {}).get("schedule_here", "the schedule chosen for the core")
    print_medians(points, cpu)
    subprocess.run(["gnuplot"], input=gnuplot_script(points, cpu, schedule, output),
                   text=True, check=True)


if __name__ == "__main__":
    main()

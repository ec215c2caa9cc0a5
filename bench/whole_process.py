#!/usr/bin/env python3
"""Whole-process figures of vellicor-scan: a screenshot to its full ranked list, the same with
every move, a tall phone's screenshot to every move, a typed board to every move, and
`vellicor-scan --version`, run alternately in one session so that the machine's load falls on
all alike. Prints each median (wall time and peak resident memory) and its ratio to the baseline
(--version) and to the machine's floor for a process: a plain C++ program that prints one line
(bench/plain_program.cpp).

    bench/whole_process.py [--build build/dev] [--runs 60] [--peak-runs 5] [--screenshot FILE]
                           [--tall FILE] [--before OTHER_BUILD]

With --before, the same jobs of another build's vellicor-scan (the one before a change, say) run
in the same rounds, each paired with this build's, and each line also gives this build's median
against the other's.

The peak is measured in runs of its own, --peak-runs of each job in alternating rounds, and given
as the median, the 95th percentile and the highest: a peak that depends on the threads' timing
shows in the few runs of a busy machine where it goes wrong, not in the median.
"""

import argparse
import math
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
BOARD = ["--board", "BNETSSKPCNSMTPHSNJTVFVPAA", "--values", "2002000202001120112121100"]
OWNED = ["--board", "BNETSSKPCNSMTPHSNJTVFVPAA", "--owners", "rbbrRbbrbrBbggrbggrgrggbb"]


def run_once(command):
    """Wall seconds and peak resident kilobytes of one run; exits when the command fails."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    err = child.stderr.read().decode(errors="replace")
    child.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)} failed: {err.strip()}")
    return elapsed, usage.ru_maxrss


GNU_TIME = Path("/usr/bin/time")


def peak_of(command):
    """Peak resident kilobytes of one run of command. Measured by GNU time where it is installed:
    the child of this script inherits the script's own peak through the fork (the kernel keeps a
    process's highest mark across exec), so a plain program would seem to take the interpreter's
    15 MB."""
    if not GNU_TIME.is_file():
        return run_once(command)[1]
    done = subprocess.run([str(GNU_TIME), "-f", "%M", *command], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, check=True)
    return int(done.stderr.decode().strip().splitlines()[-1])


def percentile(values, fraction):
    """The value that fraction of values lie at or below (the nearest rank)."""
    ordered = sorted(values)
    return ordered[max(0, math.ceil(fraction * len(ordered)) - 1)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(SOURCE / "build" / "dev"))
    parser.add_argument("--runs", type=int, default=60)
    parser.add_argument("--peak-runs", type=int, default=5)
    parser.add_argument("--screenshot",
                        default=str(SOURCE / "resources" / "sample-album" / "vellicor-sample.png"))
    parser.add_argument("--before", help="another build whose vellicor-scan runs alongside")
    parser.add_argument("--tall", default=str(
        SOURCE.parent / "shared" / "screens" / "devices" / "device-1125x2436-01.png"))
    args = parser.parse_args()

    scan = str(Path(args.build) / "cli" / "vellicor-scan")
    floor = str(Path(args.build) / "bench" / "vellicor_bench_plain_program")
    commands = {
        "plain program (floor)": [floor],
        "--version (baseline)": [scan, "--version"],
        "screenshot -> full list": [scan, "--all", args.screenshot],
        "screenshot -> moves": [scan, "--moves", "--json", args.screenshot],
        "typed board -> full list": [scan, "--all", *BOARD],
        "typed board -> moves": [scan, "--moves", "--json", *OWNED],
    }
    if Path(args.tall).is_file():
        commands["tall phone -> moves"] = [scan, "--moves", "--json", args.tall]
    if args.before:
        other = str(Path(args.before) / "cli" / "vellicor-scan")
        for name, command in list(commands.items()):
            if command[0] == scan:
                commands["before: " + name] = [other, *command[1:]]
    for command in commands.values():  # warm the caches, and fail early
        run_once(command)
    times = {name: [] for name in commands}
    for _ in range(args.runs):
        for name, command in commands.items():
            times[name].append(run_once(command)[0])
    memory = {name: [] for name in commands}
    for _ in range(args.peak_runs):
        for name, command in commands.items():
            memory[name].append(peak_of(command) / 1024)

    load = os.getloadavg()
    print(f"{args.runs} alternating runs each, {os.cpu_count()} cores, "
          f"load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}")
    baseline = statistics.median(times["--version (baseline)"])
    lowest = statistics.median(times["plain program (floor)"])
    for name in commands:
        median = statistics.median(times[name])
        against = ""
        if "before: " + name in commands:
            # Each run against the other build's run of the same round: the median of the ratios.
            ratios = [a / b for a, b in zip(times[name], times["before: " + name])]
            against = f"  {statistics.median(ratios):5.2f} x before"
        print(f"{name:34} {median * 1e3:7.1f} ms  {median / baseline:5.2f} x baseline  "
              f"{median / lowest:5.1f} x floor  "
              f"peak {statistics.median(memory[name]):5.1f} MB "
              f"(p95 {percentile(memory[name], 0.95):5.1f}, max {max(memory[name]):5.1f})"
              f"{against}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""How a batch of screenshots scales with the cores: vellicor-scan --moves --json on 1,000 files
(the shared screenshots repeated), run on one core (taskset) and on every core the process may
use, alternately, and the ratio of the medians. The answers of the two runs must be the same,
byte for byte.

    bench/batch_scaling.py [--build build/dev] [--files 1000] [--runs 3] [--screens DIR]
                           [--output DIR]

The answers come to this script through a pipe by default; they are about a gigabyte, which takes
Python over a second to read whatever the tool does. --output DIR writes them to a file there
instead (a memory-backed folder such as /dev/shm, say), compared after the runs.
"""

import argparse
import filecmp
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
PICTURES = {".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp"}


def batch(screens, count):
    shared = sorted(p for p in Path(screens).rglob("*") if p.suffix.lower() in PICTURES)
    if not shared:
        sys.exit(f"no screenshots under {screens}")
    return [str(shared[i % len(shared)]) for i in range(count)]


def run_once(command, output=None):
    """Wall seconds and the output of one run (exit status 1, a file not scanned, is expected):
    the bytes, or the file given that they were written to."""
    start = time.perf_counter()
    if output is None:
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    else:
        with open(output, "wb") as sink:
            done = subprocess.run(command, stdout=sink, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if done.returncode not in (0, 1):
        sys.exit(f"{command[0]} failed with status {done.returncode}")
    return elapsed, done.stdout if output is None else output


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(SOURCE / "build" / "dev"))
    parser.add_argument("--files", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--screens", default=str(SOURCE.parent / "shared" / "screens"))
    parser.add_argument("--output", help="a folder for the answers, in place of a pipe")
    args = parser.parse_args()

    scan = [str(Path(args.build) / "cli" / "vellicor-scan"), "--moves", "--json"]
    files = batch(args.screens, args.files)
    cores = sorted(os.sched_getaffinity(0))
    commands = {
        "1 core": ["taskset", "-c", str(cores[0]), *scan, *files],
        f"{len(cores)} cores": [*scan, *files],
    }
    times = {name: [] for name in commands}
    outputs = {}
    for _ in range(args.runs):
        for number, (name, command) in enumerate(commands.items()):
            sink = None
            if args.output:
                sink = str(Path(args.output) / f"batch_scaling.{os.getpid()}.{number}.json")
            elapsed, output = run_once(command, sink)
            times[name].append(elapsed)
            outputs[name] = output
    first, every = commands
    if args.output:
        same = filecmp.cmp(outputs[first], outputs[every], shallow=False)
        for output in outputs.values():
            os.remove(output)
    else:
        same = outputs[first] == outputs[every]
    if not same:
        sys.exit("the answers on one core and on every core differ")

    load = os.getloadavg()
    print(f"{args.files} files, {args.runs} alternating runs each, {len(cores)} cores, "
          f"load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}")
    for name in commands:
        median = statistics.median(times[name])
        print(f"{name:10} {median:7.2f} s  {median / args.files * 1e3:6.2f} ms a file")
    ratio = statistics.median(times[first]) / statistics.median(times[every])
    print(f"{every} against {first}: {ratio:.1f} x faster")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""How a batch of screenshots scales with the cores: vellicor-scan --moves --json on 1,000 files
(the shared screenshots repeated), run on one core (taskset) and on every core the process may
use, alternately, and the ratio of the medians. The answers of the two runs must be the same,
byte for byte.

    bench/batch_scaling.py [--build build/dev] [--files 1000] [--runs 5] [--screens DIR]
                           [--output DIR | --discard] [--before OTHER_BUILD]

Besides the wall time each run's CPU (user and system, from the kernel's account of the child),
its page faults, context switches and (with --output or --discard) peak memory are given as
medians, with the machine's load before and after. On a shared machine the wall ratio says as much about the other processes as
about the tool; the CPU is what the tool spends whatever the load: the CPU of every core against
one core's says what running side by side costs, and one core's CPU over every core's divided by
the cores bounds the ratio on an idle machine (no serial part counted).

The answers come to this script through a pipe by default; they are about a gigabyte, which takes
Python over a second to read whatever the tool does. --output DIR writes them to a file there
instead (a memory-backed folder such as /dev/shm, say), each compared with the first run's file
and removed before the next run starts.
--discard writes them to /dev/null: the tool's own time with no output to speak of, the answers
not compared (run once with --output for that).

With --before, another build's vellicor-scan (the one before a change, say) runs the same two
jobs in the same rounds, each paired with this build's, and its answers must be the same too.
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


class Run:
    """One run's figures: wall and CPU seconds, page faults, context switches, peak KB."""

    def __init__(self, wall, usage):
        self.wall = wall
        self.user = usage.ru_utime
        self.system = usage.ru_stime
        self.cpu = usage.ru_utime + usage.ru_stime
        self.faults = usage.ru_minflt + usage.ru_majflt
        self.switches = usage.ru_nvcsw + usage.ru_nivcsw
        self.peak = usage.ru_maxrss


def run_once(command, output):
    """One run (exit status 1, a file not scanned, is expected): its figures and its output, the
    bytes, or the file given that they were written to."""
    start = time.perf_counter()
    if output is None:
        child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        answers = child.stdout.read()
        child.stdout.close()
    else:
        with open(output, "wb") as sink:
            child = subprocess.Popen(command, stdout=sink, stderr=subprocess.DEVNULL)
        answers = output
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) not in (0, 1):
        sys.exit(f"{command[0]} failed with status {os.waitstatus_to_exitcode(status)}")
    return Run(wall, usage), answers


def same_answers(a, b):
    if a == os.devnull:
        return True  # discarded: nothing to compare
    if isinstance(a, bytes):
        return a == b
    return filecmp.cmp(a, b, shallow=False)


def median(runs, figure):
    return statistics.median(getattr(run, figure) for run in runs)


def report(name, runs, files, peak):
    wall = median(runs, "wall")
    line = (f"  {name:18} wall {wall:6.2f} s ({wall / files * 1e3:5.2f} ms a file)  "
            f"CPU {median(runs, 'cpu'):6.2f} s (user {median(runs, 'user'):5.2f}, "
            f"system {median(runs, 'system'):4.2f})  faults {median(runs, 'faults'):7.0f}  "
            f"switches {median(runs, 'switches'):6.0f}")
    if peak:
        line += f"  peak {median(runs, 'peak') / 1024:4.0f} MB"
    print(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(SOURCE / "build" / "dev"))
    parser.add_argument("--files", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--screens", default=str(SOURCE.parent / "shared" / "screens"))
    outputs = parser.add_mutually_exclusive_group()
    outputs.add_argument("--output", help="a folder for the answers, in place of a pipe")
    outputs.add_argument("--discard", action="store_true",
                         help="the answers to /dev/null, in place of a pipe (not compared)")
    parser.add_argument("--before", help="another build to pair with this one, run by run")
    args = parser.parse_args()

    files = batch(args.screens, args.files)
    cores = sorted(os.sched_getaffinity(0))
    builds = {"": args.build}
    if args.before:
        builds = {"before ": args.before, "": args.build}
    jobs = {}
    for label, build in builds.items():
        scan = [str(Path(build) / "cli" / "vellicor-scan"), "--moves", "--json", *files]
        jobs[f"{label}1 core"] = ["taskset", "-c", str(cores[0]), *scan]
        jobs[f"{label}{len(cores)} cores"] = scan
    runs = {name: [] for name in jobs}
    # Each run's answers against the first run's, as they come: a gigabyte each, not kept. With
    # --output the first run's file is kept and every later run writes one other file, removed
    # once compared and before the next run starts: every run, whichever job, then finds the same
    # in the memory-backed folder, and none lets a gigabyte go while it is timed.
    first = None
    outputs = []
    load_before = os.getloadavg()
    for _ in range(args.runs):
        for name, command in jobs.items():
            sink = os.devnull if args.discard else None
            if args.output:
                kept = "first" if first is None else "later"
                sink = str(Path(args.output) / f"batch_scaling.{os.getpid()}.{kept}.json")
            figures, answers = run_once(command, sink)
            runs[name].append(figures)
            if first is None:
                first = answers
            elif not same_answers(first, answers):
                sys.exit(f"the answers of {name} differ from those of {next(iter(jobs))}")
            if sink and sink != os.devnull and sink not in outputs:
                outputs.append(sink)
            if sink and sink != os.devnull and answers is not first:
                os.remove(sink)
    load_after = os.getloadavg()
    for output in outputs:
        if os.path.exists(output):
            os.remove(output)
    names = list(jobs)

    where = "to /dev/null" if args.discard else f"to {args.output}" if args.output else "by a pipe"
    print(f"{args.files} files {where}, {args.runs} alternating runs each, {len(cores)} cores; "
          f"load average {load_before[0]:.1f} before, {load_after[0]:.1f} after "
          f"({os.cpu_count()} cores on the machine); medians:")
    for name in names:
        # Through a pipe this script holds a run's answers when it starts the next, and a child
        # starts with its parent's peak: the peak is the tool's own only with --output or --discard.
        report(name, runs[name], args.files, peak=args.output is not None or args.discard)
    for label in builds:
        one, every = runs[f"{label}1 core"], runs[f"{label}{len(cores)} cores"]
        ratio = median(one, "wall") / median(every, "wall")
        overhead = median(every, "cpu") / median(one, "cpu")
        bound = len(cores) / overhead
        print(f"  {label or 'this build: '}{len(cores)} cores against 1: {ratio:.1f} x faster; "
              f"{overhead:.2f} x the CPU, at most {bound:.1f} x on idle cores")
    if args.before:
        for cores_name in ("1 core", f"{len(cores)} cores"):
            now, then = runs[cores_name], runs[f"before {cores_name}"]
            print(f"  {cores_name}, this build against before: wall "
                  f"{median(now, 'wall') / median(then, 'wall'):.2f}, CPU "
                  f"{median(now, 'cpu') / median(then, 'cpu'):.2f}, faults "
                  f"{median(now, 'faults') / median(then, 'faults'):.2f}")


if __name__ == "__main__":
    main()

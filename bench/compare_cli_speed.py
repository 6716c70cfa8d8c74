#!/usr/bin/env python3
"""Times two merivo-cli programs on the same large runs, turn about.

    bench/compare_cli_speed.py OLD_CLI NEW_CLI [--runs N] [--count N] [--operations 1,2,3,4]
    taskset -c 0,1 bench/compare_cli_speed.py OLD_CLI NEW_CLI     # pinned to 2 CPUs

For every control operation, runs OLD and NEW one after the other N times
(default 5) with --json, standard output into a file, and prints the median
and the fastest wall time, the median CPU time (user and system, all
threads) and the peak resident memory of each and the ratio of the medians
old / new as a Markdown table. On a machine others share, the fastest run is
the one least held up by them. The two outputs are compared on every run, all but the
report's "generator" line (the program's version); a difference ends the
script with status 1. Both programs see the same machine at nearly the same
moment, so a busy machine slows both alike.
"""
import argparse
import hashlib
import os
import statistics
import subprocess
import sys
import tempfile
import time

NAME = ["--surname", "Иванов", "--first-name", "Иван", "--patronymic", "Иванович"]


def run(program, words, out_path):
    """Wall seconds, CPU seconds and peak resident kilobytes of one run."""
    with open(out_path, "wb") as out:
        start = time.monotonic()
        child = subprocess.Popen([program] + words, stdout=out, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        seconds = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{program} {' '.join(words)}: exit {os.waitstatus_to_exitcode(status)}")
    return seconds, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def digest_without_generator(path):
    """A digest of the output read line by line: the script itself stays small,
    and a child's peak resident memory starts at its parent's when it forks."""
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for line in f:
            if not line.lstrip().startswith(b'"generator"'):
                digest.update(line)
    return digest.digest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--count", default="1000000")
    parser.add_argument("--operations", default="1,2,3,4")
    args = parser.parse_args()
    cpus = len(os.sched_getaffinity(0))
    print(f"{args.count} measurements, {args.runs} runs each, turn about, on {cpus} CPUs, "
          f"load average {os.getloadavg()[0]:.1f}\n")
    print("| operation | old | new | speed-up | old fastest | new fastest | old CPU | new CPU "
          "| old memory | new memory |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    with tempfile.TemporaryDirectory() as work:
        old_out, new_out = os.path.join(work, "old.json"), os.path.join(work, "new.json")
        for operation in args.operations.split(","):
            words = NAME + ["--nominal", "100", "--default-limits", "--defects", "5", "--count", args.count,
                            "--operation", operation, "--json"]
            old_times, new_times, old_cpu, new_cpu, old_memory, new_memory = [], [], [], [], [], []
            for _ in range(args.runs):
                seconds, cpu, memory = run(args.old, words, old_out)
                old_times.append(seconds)
                old_cpu.append(cpu)
                old_memory.append(memory)
                seconds, cpu, memory = run(args.new, words, new_out)
                new_times.append(seconds)
                new_cpu.append(cpu)
                new_memory.append(memory)
                if digest_without_generator(old_out) != digest_without_generator(new_out):
                    sys.exit(f"operation {operation}: the outputs differ")
            old_median, new_median = statistics.median(old_times), statistics.median(new_times)
            print(f"| {operation} | {old_median:.3f} s | {new_median:.3f} s | {old_median / new_median:.1f}x "
                  f"| {min(old_times):.3f} s | {min(new_times):.3f} s "
                  f"| {statistics.median(old_cpu):.2f} s | {statistics.median(new_cpu):.2f} s "
                  f"| {max(old_memory) // 1024} MB | {max(new_memory) // 1024} MB |")
    print("\nEvery run's output the same (the generator line left out).")


if __name__ == "__main__":
    main()

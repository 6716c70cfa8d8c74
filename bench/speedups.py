#!/usr/bin/env python3
"""Ratios of the benchmark pairs in one merivo_bench run.

    merivo_bench --benchmark_out=results.json --benchmark_out_format=json
    bench/speedups.py results.json

For every benchmark named .../straightforward with a .../fast partner, prints
both real times (for sample/, the time per sample) and the speed-up
(straightforward time / fast time) as a Markdown table. With
--benchmark_repetitions, the medians of the repetitions are used.
"""
import json
import re
import sys

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def main(path):
    with open(path) as f:
        results = json.load(f)
    times = {}
    medians = {}
    for b in results["benchmarks"]:
        aggregate = b.get("run_type") == "aggregate"
        if aggregate and b.get("aggregate_name") != "median":
            continue
        name = re.sub(r"/(real_time|iterations:\d+)", "", b.get("run_name", b["name"]))
        ms = b["real_time"] * UNIT_MS[b["time_unit"]]
        if name.startswith("sample/"):
            # One sample against a block of them: compare the time per sample.
            ms = 1000.0 / b["items_per_second"]
        if aggregate:
            medians[name] = (ms, b.get("repetitions", 0))
        else:
            times[name] = (ms, b["iterations"])
    # With repetitions, the median of the repetitions stands for the benchmark.
    times.update(medians)
    repeated = set(medians)
    print("| step | straightforward | fast | speed-up |")
    print("|---|---:|---:|---:|")
    for name, (slow, slow_iterations) in times.items():
        if not name.endswith("/straightforward"):
            continue
        step = name[: -len("/straightforward")]
        if step + "/fast" not in times:
            continue
        fast, _ = times[step + "/fast"]
        note = " (1 run)" if slow_iterations == 1 and step + "/straightforward" not in repeated else ""
        print(f"| {step} | {format_ms(slow)}{note} | {format_ms(fast)} | {slow / fast:.1f}x |")
    if "context" in results:
        c = results["context"]
        print(f"\n{c.get('num_cpus')} CPUs at {c.get('mhz_per_cpu')} MHz, load average {c.get('load_avg')}")


def format_ms(ms):
    if ms >= 1000:
        return f"{ms / 1000:.2f} s"
    if ms >= 1:
        return f"{ms:.2f} ms"
    if ms >= 0.001:
        return f"{ms * 1000:.1f} us"
    return f"{ms * 1e6:.0f} ns"


if __name__ == "__main__":
    main(sys.argv[1])

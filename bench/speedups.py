#!/usr/bin/env python3
"""Ratios of the benchmark pairs in one merivo_bench run.

    merivo_bench --benchmark_out=results.json --benchmark_out_format=json
    bench/speedups.py results.json

For every benchmark named .../straightforward with a .../fast partner, prints
both real times (for sample/, the time per sample) and the speed-up
(straightforward time / fast time) as a Markdown table.
"""
import json
import sys

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def main(path):
    with open(path) as f:
        results = json.load(f)
    times = {}
    for b in results["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue
        name = b["name"].replace("/real_time", "")
        ms = b["real_time"] * UNIT_MS[b["time_unit"]]
        if name.startswith("sample/"):
            # One sample against a block of them: compare the time per sample.
            ms = 1000.0 / b["items_per_second"]
        times[name] = (ms, b["iterations"])
    print("| step | straightforward | fast | speed-up |")
    print("|---|---:|---:|---:|")
    for name, (slow, slow_iterations) in times.items():
        if not name.endswith("/straightforward"):
            continue
        step = name[: -len("/straightforward")]
        if step + "/fast" not in times:
            continue
        fast, _ = times[step + "/fast"]
        note = " (1 run)" if slow_iterations == 1 else ""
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

#!/usr/bin/env python3
"""The parameter-table fill against a numpy pipeline, timed in one run.

The reference computes what a numpy user would for four 2048 x 2048 8-bit frames at 0, 45, 90
and 135 degrees: S0, S1, S2, the degree and the angle of linear polarization, in float64 on one
thread. It is timed before and after the fill benchmarks (bench_compute, BM_FillFourFrames), so
that both see the same machine, and the ratios are taken from that one run.

For benchmarks only: it needs Debian's python3-numpy (apt-get install python3-numpy), which the
build and the tests do not.

With --before, a second bench_compute (built from an earlier tree with this bench_compute.cpp)
runs between the same two numpy timings, and every figure is given for both.

usage: bench/fill_against_numpy.py [path/to/bench_compute] [--before path/to/bench_compute]
                                   [--repeats N] [--repetitions N] [--filter REGEX]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

import numpy as np

SIZE = 2048


def frames():
    """Four frames of a smoothly polarized disc on a dark ground, as 8-bit levels."""
    y, x = np.mgrid[0:SIZE, 0:SIZE].astype(np.float64)
    r = np.hypot(x - SIZE / 2, y - SIZE / 2) / (SIZE / 2)
    disc = r < 0.9
    level = np.where(disc, 120 + 60 * np.cos(3 * r), 8)
    degree = np.where(disc, 0.6 * r, 0.05)
    angle = np.arctan2(y - SIZE / 2, x - SIZE / 2)
    out = []
    for theta in (0.0, np.pi / 4, np.pi / 2, 3 * np.pi / 4):
        i = level * (1 + degree * np.cos(2 * (theta - angle)))
        out.append(np.clip(np.rint(i), 0, 255).astype(np.uint8))
    return out


def pipeline(f0, f45, f90, f135):
    i0, i45, i90, i135 = (f.astype(np.float64) for f in (f0, f45, f90, f135))
    s0 = (i0 + i45 + i90 + i135) / 2
    s1 = i0 - i90
    s2 = i45 - i135
    with np.errstate(divide="ignore", invalid="ignore"):
        dolp = np.sqrt(s1 * s1 + s2 * s2) / s0
    aolp = 0.5 * np.arctan2(s2, s1)
    return s0, s1, s2, dolp, aolp


def time_numpy(f, repeats):
    pipeline(*f)  # warm up
    times = []
    for _ in range(repeats):
        t = time.perf_counter()
        pipeline(*f)
        times.append(time.perf_counter() - t)
    return statistics.median(times)


def run_bench(binary, pattern, repetitions):
    """Medians of `repetitions` runs of each benchmark, the runs interleaved at random."""
    out = subprocess.run([binary, "--benchmark_filter=" + pattern, "--benchmark_format=json",
                          "--benchmark_repetitions=%d" % repetitions, "--benchmark_enable_random_interleaving=true"],
                         check=True, capture_output=True, text=True).stdout
    rows = {}
    for b in json.loads(out)["benchmarks"]:
        if repetitions > 1 and b.get("aggregate_name") != "median":
            continue
        # BM_FillFourFrames/size:2048/threads:1/fresh:1, without the runner's own parts
        name = "/".join(p for p in b["run_name"].split("/") if not p.startswith(("min_warmup_time", "real_time")))
        rows[name] = {"ms": b["real_time"] if b["time_unit"] == "ms" else b["real_time"] / 1e6,
                      "ns_pixel": b["ns/pixel"], "mpix": b["MPix/s"]}
    return rows


def find(rows, frames, size, threads, fresh):
    name = "BM_Fill%sFrames/size:%d/threads:%d/fresh:%d" % (frames, size, threads, fresh)
    return rows.get(name)


def summary(rows, numpy_mpix):
    """The figures the goals are stated in, as (label, text) pairs."""
    out = []
    fresh8 = find(rows, "Four", 2048, 8, 1)
    fresh1 = find(rows, "Four", 2048, 1, 1)
    refill8 = find(rows, "Four", 2048, 8, 0)
    refill1 = find(rows, "Four", 2048, 1, 0)
    big1 = find(rows, "Four", 4096, 1, 1)
    bigRefill1 = find(rows, "Four", 4096, 1, 0)
    if fresh8:
        out.append(("first fill, four frames, 8 threads, against numpy",
                    "%.1f Mpixel/s, %.2fx" % (fresh8["mpix"], fresh8["mpix"] / numpy_mpix)))
    if fresh1:
        out.append(("the same on one thread",
                    "%.2f ns a pixel, %.2fx numpy" % (fresh1["ns_pixel"], fresh1["mpix"] / numpy_mpix)))
    if refill8 and refill1:
        out.append(("refill, 8 threads; from 1 to 8 threads",
                    "%.1f Mpixel/s; %.2fx" % (refill8["mpix"], refill1["ns_pixel"] / refill8["ns_pixel"])))
    if fresh8 and fresh1:
        out.append(("first fill from 1 to 8 threads", "%.2fx" % (fresh1["ns_pixel"] / fresh8["ns_pixel"])))
    if big1 and fresh1:
        out.append(("first fill on one thread, 4096^2 against 2048^2 per pixel",
                    "%.2f against %.2f ns (%.2fx)" % (big1["ns_pixel"], fresh1["ns_pixel"], big1["ns_pixel"] / fresh1["ns_pixel"])))
    if bigRefill1 and refill1:
        out.append(("refill on one thread, 4096^2 against 2048^2 per pixel",
                    "%.2f against %.2f ns (%.2fx)" % (bigRefill1["ns_pixel"], refill1["ns_pixel"],
                                                      bigRefill1["ns_pixel"] / refill1["ns_pixel"])))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("binary", nargs="?", default=os.path.join(here, "..", "build", "bench", "bench_compute"))
    ap.add_argument("--before", help="a bench_compute of an earlier tree, run in the same run")
    ap.add_argument("--repeats", type=int, default=7)
    ap.add_argument("--filter", default="BM_FillFourFrames")
    ap.add_argument("--repetitions", type=int, default=3, help="runs of each benchmark (their median counts)")
    args = ap.parse_args()

    f = frames()
    load_before = os.getloadavg()
    numpy_before = time_numpy(f, args.repeats)
    before = run_bench(args.before, args.filter, args.repetitions) if args.before else None
    rows = run_bench(args.binary, args.filter, args.repetitions)
    numpy_after = time_numpy(f, args.repeats)
    load_after = os.getloadavg()
    numpy_s = statistics.median([numpy_before, numpy_after])
    numpy_mpix = SIZE * SIZE / numpy_s / 1e6

    print("load average (1, 5, 15 min): before %.2f %.2f %.2f, after %.2f %.2f %.2f" % (load_before + load_after))
    print("numpy reference, one thread: %.1f ms (%.1f before, %.1f after the fill), %.1f Mpixel/s, %.1f ns a pixel"
          % (numpy_s * 1e3, numpy_before * 1e3, numpy_after * 1e3, numpy_mpix, numpy_s * 1e9 / (SIZE * SIZE)))
    print()
    if before is None:
        print("%-44s %10s %10s %9s" % ("fill", "ns/pixel", "Mpixel/s", "x numpy"))
        for name in sorted(rows):
            r = rows[name]
            print("%-44s %10.2f %10.1f %9.2f" % (name, r["ns_pixel"], r["mpix"], r["mpix"] / numpy_mpix))
        print()
        for label, text in summary(rows, numpy_mpix):
            print("%-58s %s" % (label, text))
        return 0

    print("%-44s %21s %21s" % ("", "before", "after"))
    print("%-44s %10s %10s %10s %10s %8s" % ("fill", "ns/pixel", "x numpy", "ns/pixel", "x numpy", "speed-up"))
    for name in sorted(rows):
        r, b = rows[name], before.get(name)
        if b is None:
            print("%-44s %10s %10s %10.2f %10.2f" % (name, "-", "-", r["ns_pixel"], r["mpix"] / numpy_mpix))
            continue
        print("%-44s %10.2f %10.2f %10.2f %10.2f %7.2fx" % (name, b["ns_pixel"], b["mpix"] / numpy_mpix, r["ns_pixel"],
                                                        r["mpix"] / numpy_mpix, b["ns_pixel"] / r["ns_pixel"]))
    print()
    after_lines = dict(summary(rows, numpy_mpix))
    for label, text in summary(before, numpy_mpix):
        print("%-58s before %s" % (label, text))
        if label in after_lines:
            print("%-58s after  %s" % ("", after_lines[label]))
    return 0


if __name__ == "__main__":
    sys.exit(main())

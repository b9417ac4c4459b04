#!/usr/bin/env python3
"""Start-up of the real main window against a bare QMainWindow built the same
way (and against a bare one showing one label, which also loads the font
database): time from process start to the first painted frame, and peak
memory. Runs the programs in turn and prints medians and their ratios."""
import os
import statistics
import subprocess
import sys
import time


def run_once(program):
    started = time.time_ns()
    output = subprocess.run([program], capture_output=True, text=True, timeout=60, check=True).stdout
    fields = dict(part.split("=") for part in output.split())
    return (int(fields["shown_ns"]) - started) / 1e6, int(fields["maxrss_kb"]) / 1024


def main():
    program_dir = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    programs = {name: os.path.join(program_dir, "bench_startup_" + name) for name in ("bare", "label", "tintwell")}
    results = {name: [] for name in programs}
    run_once(programs["tintwell"])  # warm the file cache
    for _ in range(runs):
        for name, program in programs.items():
            results[name].append(run_once(program))
    medians = {}
    for name, samples in results.items():
        ms = statistics.median(sample[0] for sample in samples)
        mb = statistics.median(sample[1] for sample in samples)
        medians[name] = (ms, mb)
        print(f"{name:9} start to shown {ms:7.1f} ms   peak RSS {mb:6.1f} MB   ({runs} runs, median)")
    for reference in ("bare", "label"):
        print(f"tintwell / {reference:5}  start-up {medians['tintwell'][0] / medians[reference][0]:.2f}x   "
              f"memory {medians['tintwell'][1] / medians[reference][1]:.2f}x")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Start-up of the real `tintwell` against two reference windows built the
same way: Tintwell's own shape without logic, and a plain tab window of about
thirty widgets. Each program runs with TINTWELL_STARTUP_PROBE set, so it
reports when its event loop is first idle after the first frame and then
closes its window; the time from process start to that moment is the start-up,
the time from the closing until the process is gone is the exit. The programs run in
turn, round by round (the order rotating), and the medians, the medians of the
per-round ratios and the peak memory are printed.

  startup_bench.py PROGRAM_DIR [--rounds N] [--listed FOLDER] [--close-after MS]
                   [--before TINTWELL]

--listed makes Tintwell's stored input folder FOLDER, so its lists read and
sort that folder while it starts and while it exits; --close-after MS closes
the windows MS milliseconds after the idle moment, so that the exit falls
into that work. The exit is timed from the moment the probe closes the
windows until the process is gone; the peak memory is taken at the idle moment
and again when the windows close. --before TINTWELL runs another build of the
program (an older one, say) in the same rounds, so that both are compared in
one run on one machine."""
import argparse
import os
import statistics
import subprocess
import tempfile
import time

PROGRAMS = ("tintwell", "shape", "tabs")


def write_store(config_home, input_folder, output_folder):
    folder = os.path.join(config_home, "Tintwell")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Tintwell.conf"), "w", encoding="utf-8") as store:
        store.write("[Lang]\nLanguage=English\n\n[Paths]\n"
                    f"OrigName=0\nOverwrite=0\nbrightPath={output_folder}\n"
                    f"loadPath={input_folder}\nsavePath={output_folder}\n")


def run_once(program, environment, working_folder):
    started = time.monotonic_ns()
    child = subprocess.Popen([program], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                             env=environment, cwd=working_folder)
    idle = dict(part.split("=") for part in child.stdout.readline().split())
    closing = dict(part.split("=") for part in child.stdout.readline().split())
    child.wait(timeout=120)
    gone = time.monotonic_ns()
    return {"start": (int(idle["idle_ns"]) - started) / 1e6, "exit": (gone - int(closing["close_ns"])) / 1e6,
            "rss": int(idle["maxrss_kb"]) / 1024, "rss_at_close": int(closing.get("maxrss_kb", 0)) / 1024}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program_dir")
    parser.add_argument("--rounds", type=int, default=40)
    parser.add_argument("--listed", help="a folder Tintwell lists as its stored input folder")
    parser.add_argument("--close-after", type=int, default=0, metavar="MS",
                        help="close each window this long after its first idle moment")
    parser.add_argument("--before", metavar="TINTWELL", help="another tintwell binary to run in the same rounds")
    arguments = parser.parse_args()

    program_dir = os.path.abspath(arguments.program_dir)
    programs = PROGRAMS + (("before",) if arguments.before else ())
    paths = {"tintwell": os.path.join(program_dir, "tintwell")}
    for name in PROGRAMS[1:]:
        paths[name] = os.path.join(program_dir, "bench_startup_" + name)
    if arguments.before:
        paths["before"] = os.path.abspath(arguments.before)

    with tempfile.TemporaryDirectory(prefix="tintwell-startup-") as scratch:
        # A user's store that has been used: stored folders that exist, a few
        # images in the input folder. The real user's settings are never read.
        config_home = os.path.join(scratch, "config")
        input_folder = arguments.listed or os.path.join(scratch, "pictures")
        output_folder = os.path.join(scratch, "converted")
        working_folder = os.path.join(scratch, "cwd")
        for folder in (output_folder, working_folder):
            os.makedirs(folder)
        if not arguments.listed:
            os.makedirs(input_folder)
            for index in range(20):
                open(os.path.join(input_folder, f"picture {index}.bmp"), "wb").close()
        write_store(config_home, input_folder, output_folder)
        environment = dict(os.environ, TINTWELL_STARTUP_PROBE="1", XDG_CONFIG_HOME=config_home,
                           TINTWELL_STARTUP_PROBE_CLOSE_MS=str(arguments.close_after))

        for name in programs:  # warm the file cache
            run_once(paths[name], environment, working_folder)
        results = {name: [] for name in programs}
        for round_number in range(arguments.rounds):
            shift = round_number % len(programs)
            for name in programs[shift:] + programs[:shift]:
                results[name].append(run_once(paths[name], environment, working_folder))

    platform = os.environ.get("QT_QPA_PLATFORM", "(default)")
    print(f"platform {platform}, {arguments.rounds} rounds, medians"
          + (f", Tintwell listing {arguments.listed}" if arguments.listed else "")
          + (f", windows closed {arguments.close_after} ms after the idle moment" if arguments.close_after else ""))
    medians = {}
    for name in programs:
        samples = results[name]
        medians[name] = {key: statistics.median(sample[key] for sample in samples)
                         for key in ("start", "exit", "rss", "rss_at_close")}
        spread = sorted(sample["start"] for sample in samples)
        quartiles = (spread[len(spread) // 4], spread[(3 * len(spread)) // 4])
        print(f"  {name:9} start to idle {medians[name]['start']:6.1f} ms (quartiles {quartiles[0]:.1f}-"
              f"{quartiles[1]:.1f})   exit {medians[name]['exit']:6.1f} ms (worst "
              f"{max(sample['exit'] for sample in samples):.1f})   peak RSS {medians[name]['rss']:5.1f} MiB"
              f" ({medians[name]['rss_at_close']:5.1f} at close)")
    for program in ("tintwell", "before") if arguments.before else ("tintwell",):
        for reference in PROGRAMS[1:]:
            paired = statistics.median(t["start"] / r["start"] for t, r in zip(results[program], results[reference]))
            print(f"  {program:8} / {reference:5}  start-up {paired:.2f}x (median of paired rounds; "
                  f"{medians[program]['start'] / medians[reference]['start']:.2f}x of medians)   "
                  f"peak RSS {medians[program]['rss'] / medians[reference]['rss']:.2f}x")
    if arguments.before:
        paired = statistics.median(t["start"] / b["start"] for t, b in zip(results["tintwell"], results["before"]))
        print(f"  tintwell / before  start-up {paired:.2f}x (median of paired rounds)   exit "
              f"{medians['tintwell']['exit']:.1f} against {medians['before']['exit']:.1f} ms")

if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Compares the probe's reading of the fixtures with their manifest.

    check.py MANIFEST PROBE_OUTPUT [--require PATTERN ...]

Prints one row per fixture: read (every pixel right), "alpha lost" (colours
right, alpha not), "wrong pixels" (with the first wrong one), or "not read"
(with the reader's error). Exits 1 when a fixture whose name contains one of
the --require patterns is not read right, so the same script measures what a
reader does (no pattern) and checks that a built plugin does it.
"""
import json
import sys


def verdict(expected, got):
    if "error" in got or "pixels" not in got:
        return "not read", got.get("error", "no pixels")
    if (got["width"], got["height"]) != (expected["width"], expected["height"]):
        return "wrong size", "%dx%d" % (got["width"], got["height"])
    want, have = expected["pixels"], got["pixels"]
    if want == have:
        return "read", "depth %d, %d colours" % (got["depth"], len(set(have)))
    if [p[2:] for p in want] == [p[2:] for p in have]:
        return "alpha lost", "depth %d" % got["depth"]
    i = next(i for i, (a, b) in enumerate(zip(want, have)) if a != b)
    return "wrong pixels", "(%d,%d) is %s, not %s" % (i % expected["width"], i // expected["width"], have[i], want[i])


def main():
    args = sys.argv[1:]
    required = []
    if "--require" in args:
        at = args.index("--require")
        required = args[at + 1:]
        args = args[:at]
    manifest = json.load(open(args[0]))
    results = {}
    for line in open(args[1], encoding="utf-8", errors="replace"):
        line = line.strip()
        if line.startswith("{") and '"file"' in line:
            entry = json.loads(line)
            results[entry["file"]] = entry
    failed = []
    for name, expected in manifest.items():
        got = results.get(name, {"error": "the probe printed nothing for it"})
        state, detail = verdict(expected, got)
        print("| %s | %s | %s | %s |" % (name, got.get("format") or "-", state, detail))
        if state != "read" and any(p in name for p in required):
            failed.append(name)
    if failed:
        print("not read right: " + ", ".join(failed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

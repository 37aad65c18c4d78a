#!/usr/bin/env python3
"""Times `vestril-confcheck FILE` as a whole process beside a small libplist parse of the same file.

Both run interleaved (the floor is `vestril-bench-plist-parse`, confcheck/PlistParse.cpp: read the
file, `plist_from_xml`, print "OK"); the script prints min, median and max of the wall time and of the
peak resident memory (the kernel's `ru_maxrss` of each child) and the ratios of the medians. Run by
hand, never by CI: the figures depend on the machine.

    bench/confcheck/confcheck.py build/ci [FILE [RUNS]]   # examples/Vestril.plist, 50 runs of each

With `--before OTHER_BUILD` first, the checker of that build folder (an earlier state of the tree) runs
interleaved with the two others, so that a change is measured before and after in one run.
"""

import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TIME = "/usr/bin/time"


def checked(command, result):
    if result.returncode != 0 or result.stdout != b"OK\n":
        sys.exit(f"{command[0]} failed ({result.returncode}): {result.stdout.decode(errors='replace')}")


def elapsed_ms(command):
    started = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - started
    checked(command, result)
    return elapsed * 1000.0


# A child keeps the peak resident memory of the process it was forked from across its exec, so the
# memory is read by GNU time (a small program) rather than from this script's own children.
def peak_resident_mb(command):
    result = subprocess.run([TIME, "-f", "%M", "-o", "/dev/fd/2", "--"] + command, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    checked(command, result)
    return int(result.stderr.decode().split()[-1]) / 1024.0


def main():
    arguments = sys.argv[1:]
    before = None
    if len(arguments) >= 2 and arguments[0] == "--before":
        before, arguments = arguments[1], arguments[2:]
    if not arguments:
        sys.exit(__doc__)
    build = arguments[0]
    path = arguments[1] if len(arguments) > 1 else os.path.join(HERE, "..", "..", "examples", "Vestril.plist")
    runs = int(arguments[2]) if len(arguments) > 2 else 50
    commands = {
        "vestril-confcheck": [os.path.join(build, "tools", "vestril-confcheck"), path],
        "libplist parse": [os.path.join(build, "bench", "confcheck", "vestril-bench-plist-parse"), path],
    }
    if before:
        commands["checker before"] = [os.path.join(before, "tools", "vestril-confcheck"), path]
    for command in commands.values():
        if not os.access(command[0], os.X_OK):
            sys.exit(f"needs {command[0]} (cmake --build {build} --target vestril-confcheck "
                     "vestril-bench-plist-parse)")
    if not os.access(TIME, os.X_OK):
        sys.exit(f"needs GNU time ({TIME}, the Debian package time)")

    times = {name: [] for name in commands}
    memory = {name: [] for name in commands}
    for command in commands.values():  # warm the page cache once
        elapsed_ms(command)
    for _ in range(runs):
        for name, command in commands.items():
            times[name].append(elapsed_ms(command))
            memory[name].append(peak_resident_mb(command))

    print(f"{runs} runs of each, interleaved, on {os.path.relpath(path)}")
    print(f"{'':18} {'min':>9} {'median':>9} {'max':>9}   {'min':>9} {'median':>9} {'max':>9}")
    for name in commands:
        t, m = times[name], memory[name]
        print(f"{name:18} {min(t):7.2f}ms {statistics.median(t):7.2f}ms {max(t):7.2f}ms   "
              f"{min(m):7.1f}MB {statistics.median(m):7.1f}MB {max(m):7.1f}MB")
    floor = "libplist parse"
    for name in commands:
        if name == floor:
            continue
        print(f"{name}, ratio of medians: "
              f"time {statistics.median(times[name]) / statistics.median(times[floor]):.2f}x, "
              f"peak resident memory {statistics.median(memory[name]) / statistics.median(memory[floor]):.2f}x "
              "(target at most 2x both)")


if __name__ == "__main__":
    main()

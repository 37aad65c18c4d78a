#!/usr/bin/env python3
"""Times `vesk-notifier monitor X --state installed` beside `dbus-send` of the same signal.

Both run on a private session bus this script starts, interleaved, and it prints min, median and max
of each and the ratio of the medians. Run by hand, never by CI: the figures depend on the machine.

    bench/notifier/notifier.py build/ci            # 50 runs of each; give another count as the second argument
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# dbus-send cannot write a variant inside a dictionary, so the floor sends "a{ss}" with a text as long as
# the tool's package (the binary property list of {state: installed, name: X}).
PACKAGE_LENGTH = 70


def start_bus(folder):
    daemon = subprocess.Popen(
        ["dbus-daemon", "--session", "--nofork", "--print-address=1", "--address=unix:dir=" + folder],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = daemon.stdout.readline().strip()
    if not address:
        daemon.kill()
        sys.exit("dbus-daemon did not start")
    return daemon, address


def timed(command, environment):
    started = time.perf_counter()
    result = subprocess.run(command, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - started
    if result.returncode != 0:
        sys.exit(f"{command[0]} failed ({result.returncode}): {result.stderr.decode(errors='replace')}")
    return elapsed * 1000.0


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    tool = os.path.join(sys.argv[1], "programs", "vesk-notifier", "vesk-notifier")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    dbus_send = shutil.which("dbus-send")
    if not os.access(tool, os.X_OK) or dbus_send is None:
        sys.exit(f"needs {tool} (cmake --build {sys.argv[1]} --target vesk-notifier) and dbus-send")

    commands = {
        "vesk-notifier": [tool, "monitor", "X", "--state", "installed"],
        "dbus-send": [dbus_send, "--session", "--type=signal", "/com/corvane/vestril",
                      "com.corvane.vestril.monitorUpdate", "dict:string:string:package," + "x" * PACKAGE_LENGTH],
    }
    with tempfile.TemporaryDirectory(prefix="vestril-notifier-bench-") as folder:
        daemon, address = start_bus(folder)
        try:
            environment = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address)
            times = {name: [] for name in commands}
            for name, command in commands.items():  # warm the page cache once
                timed(command, environment)
            for _ in range(runs):
                for name, command in commands.items():
                    times[name].append(timed(command, environment))
        finally:
            daemon.terminate()
            daemon.wait()

    print(f"{runs} runs of each, interleaved, on a private bus")
    print(f"{'':16} {'min':>9} {'median':>9} {'max':>9}")
    for name, values in times.items():
        print(f"{name:16} {min(values):7.2f}ms {statistics.median(values):7.2f}ms {max(values):7.2f}ms")
    ratio = statistics.median(times["vesk-notifier"]) / statistics.median(times["dbus-send"])
    print(f"ratio of medians: {ratio:.2f}x (target at most 1.5x)")


if __name__ == "__main__":
    main()

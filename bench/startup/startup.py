#!/usr/bin/env python3
"""Vestril's start-up beside a bare Qt window, its resident memory and its idle CPU use.

    bench/startup/startup.py BUILD_DIR [RUNS]

Times, over RUNS runs (10) of each, interleaved (each round starting one program further along),
from the process's start to its first painted window: Vestril on examples/Vestril.plist, Vestril on
the one-slide, one-text OneSlide.plist, and the bare window of BareWindow.cpp; prints min, median
and max of each and their ratios to the bare window, and the CPU time each used until its paint
(less moved by the machine's load). The bare window showing the one-slide file's text in a label
runs beside them, for reference: what painting one line of text adds to a bare window; so does the
same window composed through the GPU from its creation (vestril-bench-gpu-window), as the example's
window is for its web page on a display with direct rendering (without it, as under Xvfb, the
example's web pages are drawn on the CPU). Then starts Vestril once more on each file and prints its
resident memory once it has painted, and on the example its CPU use over 10 idle seconds. Runs under
Xvfb when there is no display.
"""
import os
import pathlib
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]


def start(command, environment):
    """Starts the command; gives the process, the reading end of its paint pipe and the start time."""
    read_end, write_end = os.pipe()
    environment = dict(environment, VESTRIL_FIRST_PAINT_FD=str(write_end))
    started = time.perf_counter()
    process = subprocess.Popen(command, env=environment, pass_fds=(write_end,),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    return process, read_end, started


def wait_for_paint(read_end, started, timeout=60):
    with os.fdopen(read_end, "rb", buffering=0) as pipe:
        line = pipe.readline()
    if line != b"painted\n":
        raise RuntimeError("the program ended before it painted")
    elapsed = time.perf_counter() - started
    if elapsed > timeout:
        raise RuntimeError("no paint in time")
    return elapsed


def stop(process):
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def cpu_time_so_far(pid):
    """The CPU time all the process's threads have run, in seconds (the scheduler's count, in ns)."""
    total = 0
    for task in pathlib.Path(f"/proc/{pid}/task").iterdir():
        try:
            total += int((task / "schedstat").read_text().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended meanwhile
    return total / 1e9


def time_to_paint(command, environment):
    """The time to the first paint and the CPU time the process used until then: on a loaded
    machine the first moves with the other work, the second much less."""
    process, read_end, started = start(command, environment)
    try:
        elapsed = wait_for_paint(read_end, started)
        return elapsed, cpu_time_so_far(process.pid)
    except RuntimeError as error:
        raise RuntimeError(f"{' '.join(command)}: {error} (exit status {process.poll()})") from None
    finally:
        stop(process)


def resident_megabytes(pid):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024
    return float("nan")


def cpu_seconds(pid):
    fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    # utime and stime, fields 14 and 15 of the line.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def summary(name, times):
    values = [value * 1000 for value in times]
    return f"{name:<18} min {min(values):8.1f} ms   median {statistics.median(values):8.1f} ms   max {max(values):8.1f} ms"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = pathlib.Path(sys.argv[1]).resolve()
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    if not os.environ.get("DISPLAY") and not os.environ.get("VESTRIL_BENCH_UNDER_XVFB"):
        os.environ["VESTRIL_BENCH_UNDER_XVFB"] = "1"
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24", sys.executable, *sys.argv])

    vestril = build / "programs" / "Vestril" / "Vestril"
    bare = build / "bench" / "startup" / "vestril-bench-bare-window"
    gpu = build / "bench" / "startup" / "vestril-bench-gpu-window"
    for program in (vestril, bare, gpu):
        if not program.exists():
            sys.exit(f"{program} is missing: cmake --build {build} --target VestrilProgram "
                     "vestril-bench-bare-window vestril-bench-gpu-window")

    home = pathlib.Path(tempfile.mkdtemp(prefix="vestril-bench-"))
    runtime = home / "runtime"
    runtime.mkdir(mode=0o700)
    environment = dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / "config"),
                       XDG_RUNTIME_DIR=str(runtime))
    example = [str(vestril), "-c", str(ROOT / "examples" / "Vestril.plist")]
    one_slide = [str(vestril), "-c", str(ROOT / "bench" / "startup" / "OneSlide.plist")]
    try:
        text = "Welcome to your new computer."
        commands = {"example": example, "one slide": one_slide, "bare": [str(bare)],
                    "bare + text": [str(bare), text], "GPU + text": [str(gpu), text]}
        runs_of = {name: [] for name in commands}
        names = list(commands)
        for round_index in range(runs):
            # Interleaved, so that a busy moment of the machine weighs on all of them, and each round
            # starts one further along: a program started right after another (the GPU window's end
            # keeps the X server busy) pays for it, and each takes that place as often.
            for offset in range(len(names)):
                name = names[(round_index + offset) % len(names)]
                runs_of[name].append(time_to_paint(commands[name], environment))
        example_times, one_slide_times, bare_times, text_times, gpu_times = (
            [elapsed for elapsed, _ in runs_of[name]]
            for name in ("example", "one slide", "bare", "bare + text", "GPU + text"))
        print(f"Time from process start to the first painted window, {runs} runs each:")
        print(summary("Vestril, example", example_times))
        print(summary("Vestril, one slide", one_slide_times))
        print(summary("bare window", bare_times))
        print(summary("bare + one text", text_times))
        print(summary("GPU window + text", gpu_times))
        for name, times, target in (("example", example_times, 2), ("one slide", one_slide_times, 1.5)):
            print(f"ratio, {name:<10} min {min(times) / min(bare_times):.2f}x   "
                  f"median {statistics.median(times) / statistics.median(bare_times):.2f}x   "
                  f"max {max(times) / max(bare_times):.2f}x   (target: under {target}x)")
        for name, times, ours, of in (("bare + one text", text_times, one_slide_times, "one-slide file"),
                                      ("GPU window + text", gpu_times, example_times, "example")):
            print(f"ratio, {name} (reference, no target)   median "
                  f"{statistics.median(times) / statistics.median(bare_times):.2f}x; the {of} "
                  f"to it: {statistics.median(ours) / statistics.median(times):.2f}x")
        cpu = {name: statistics.median(used for _, used in values) for name, values in runs_of.items()}
        print("CPU time until the first paint, all threads, median: " +
              ", ".join(f"{name} {used * 1000:.1f} ms" for name, used in cpu.items()) +
              f"; ratios {cpu['example'] / cpu['bare']:.2f}x and {cpu['one slide'] / cpu['bare']:.2f}x "
              f"(bare + one text {cpu['bare + text'] / cpu['bare']:.2f}x, "
              f"GPU window + text {cpu['GPU + text'] / cpu['bare']:.2f}x)")

        for name, command, target in (("one slide", one_slide, 80), ("example", example, 150)):
            process, read_end, started = start(command, environment)
            try:
                wait_for_paint(read_end, started)
                time.sleep(1)
                print(f"Resident memory after start, {name}: {resident_megabytes(process.pid):.1f} MB "
                      f"(target: under {target} MB)")
                if command is example:
                    before = cpu_seconds(process.pid)
                    time.sleep(10)
                    used = cpu_seconds(process.pid) - before
                    print(f"CPU over 10 idle seconds: {used:.2f} s, {used / 10 * 100:.2f} % of a core "
                          "(target: under 0.5 %)")
            finally:
                stop(process)
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()

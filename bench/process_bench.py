#!/usr/bin/env python3
"""Whole-process figures of the drawing toy on a private X desktop (Xvfb with
openbox, as the end-to-end tests use), each next to the same figure of the
minimal borderless Qt 6 window in bench/baseline, measured in the same run:

  - start-up to the first painted frame: from fork to the moment the screen
    pixel in the window's middle shows the silver the window paints there;
  - peak memory: VmHWM (and VmRSS) of the process once it stands idle;
  - idle work: context switches of all its threads, CPU time and system calls
    over a few idle seconds (nothing should happen while nothing happens);
  - the length of one real shake (F1): the window's moves watched on the
    screen, first jolt to restore, against the ideal 51 x 10 ms.

The two programs start alternately, one unmeasured warm-up start each, and
the medians are compared; the idle figures come from the first --idle-runs
starts of each (they are zero or not, and take seconds to watch).

Usage: process_bench.py ZORVANTA BASELINE XPROBE [--runs N] [--idle-runs N] [--json FILE]
"""

import argparse
import json
import os
import pathlib
import shutil
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "e2e"))
from desktop import SCREEN, Desktop, Program  # noqa: E402
from toy import SILVER as SILVER_RGB, hex_colour  # noqa: E402

PROBE = (SCREEN[0] // 2, SCREEN[1] // 2)  # inside the silver area of both windows
SILVER = hex_colour(SILVER_RGB)
IDLE_SECONDS = 3.0


def status_fields(pid, names):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in names:
                values[key] = int(rest.split()[0])
    return values


def context_switches(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass
    return total


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def idle_syscalls(pid, seconds):
    """System calls of all threads while idle, counted by strace -c; None without strace."""
    if not shutil.which("strace"):
        return None
    out = pathlib.Path(f"/tmp/zorvanta-bench-strace-{pid}.txt")
    proc = subprocess.Popen(["strace", "-f", "-c", "-q", "-o", str(out), "-p", str(pid)],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    proc.send_signal(signal.SIGINT)
    proc.wait(10)
    total = 0
    for line in out.read_text().splitlines():
        parts = line.split()
        if parts and parts[-1] == "total":
            total = int(parts[3]) if len(parts) >= 5 else int(parts[2])
    out.unlink(missing_ok=True)
    return total


def probe_pixel_is(desktop, colour):
    img = desktop.screenshot()
    r, g, b = img.getpixel(PROBE)
    return f"{r:02x}{g:02x}{b:02x}" == colour


def one_start(desktop, xprobe, program, watch_idle=True):
    """Starts the program under the probe; returns its figures, then ends it."""
    deadline = time.monotonic() + 10
    while probe_pixel_is(desktop, SILVER):  # the last window has gone
        if time.monotonic() > deadline:
            raise RuntimeError("the probe pixel stays silver")
        time.sleep(0.1)
    proc = subprocess.Popen([xprobe, "firstframe", str(PROBE[0]), str(PROBE[1]), SILVER, "10000", program],
                            env=desktop.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = proc.stdout.readline().split()
    fields = dict(item.split("=", 1) for item in line)
    pid = int(fields["pid"])
    if fields["first_frame_ms"] == "timeout":
        raise RuntimeError(f"{program} showed no frame")
    first_frame = float(fields["first_frame_ms"])
    time.sleep(1.0)  # let start-up's last work settle
    idle = {"ctx_switches": None, "cpu_ms": None, "syscalls": None}
    if watch_idle:
        switches, ticks = context_switches(pid), cpu_ticks(pid)
        time.sleep(IDLE_SECONDS)
        idle = {"ctx_switches": context_switches(pid) - switches, "cpu_ms": (cpu_ticks(pid) - ticks) * 1000 //
                os.sysconf("SC_CLK_TCK"), "syscalls": idle_syscalls(pid, IDLE_SECONDS)}
    memory = status_fields(pid, {"VmHWM", "VmRSS"})
    os.kill(pid, signal.SIGTERM)
    proc.wait(10)
    return {"first_frame_ms": first_frame, "vmhwm_kb": memory["VmHWM"], "vmrss_kb": memory["VmRSS"],
            **{f"idle_{k}": v for k, v in idle.items()}}


def one_shake(desktop, xprobe, zorvanta):
    program = Program(desktop, zorvanta)
    try:
        watch = subprocess.Popen([xprobe, "watch", program.window, "2.5"], env=desktop.env,
                                 stdout=subprocess.PIPE, text=True)
        start = tuple(map(int, watch.stdout.readline().split()[1:]))
        program.keys("F1")
        moves = [tuple(map(int, line.split())) for line in watch.stdout]
        watch.wait(10)
        if not moves or (moves[-1][1], moves[-1][2]) != start:
            raise RuntimeError(f"the shake did not come back to {start}: {moves[-3:]}")
        return {"length_ms": (moves[-1][0] - moves[0][0]) / 1000.0, "moves_seen": len(moves)}
    finally:
        program.keys("alt+F4")
        program.wait_exit()


def median(values):
    return statistics.median(values)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("zorvanta")
    parser.add_argument("baseline")
    parser.add_argument("xprobe")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--idle-runs", type=int, default=3)
    parser.add_argument("--json")
    args = parser.parse_args()

    desktop = Desktop()
    results = {"zorvanta": [], "baseline": [], "shake": []}
    try:
        one_start(desktop, args.xprobe, args.baseline)  # warm the caches of both, unmeasured
        one_start(desktop, args.xprobe, args.zorvanta)
        for run in range(args.runs):
            watch_idle = run < args.idle_runs
            results["baseline"].append(one_start(desktop, args.xprobe, args.baseline, watch_idle))
            results["zorvanta"].append(one_start(desktop, args.xprobe, args.zorvanta, watch_idle))
        for _ in range(3):
            results["shake"].append(one_shake(desktop, args.xprobe, args.zorvanta))
    finally:
        desktop.close()

    summary = {}
    for key in ("first_frame_ms", "vmhwm_kb", "vmrss_kb", "idle_ctx_switches", "idle_cpu_ms", "idle_syscalls"):
        z = [r[key] for r in results["zorvanta"] if r[key] is not None]
        b = [r[key] for r in results["baseline"] if r[key] is not None]
        if z and b:
            summary[key] = {"zorvanta": median(z), "baseline": median(b),
                            "ratio": round(median(z) / median(b), 3) if median(b) else None}
    shakes = [s["length_ms"] for s in results["shake"]]
    summary["shake_length_ms"] = {"median": median(shakes), "all": shakes, "ideal": 510,
                                  "ratio": round(median(shakes) / 510, 3),
                                  "moves_seen": [s["moves_seen"] for s in results["shake"]]}

    bus = os.environ.get("DBUS_SESSION_BUS_ADDRESS", "none")
    print(f"== whole process, median of {args.runs} starts each (idle figures: {args.idle_runs}), "
          f"Xvfb {SCREEN[0]}x{SCREEN[1]} with openbox, session bus {bus}")
    print(f"{'figure':<24}{'Zorvanta':>12}{'baseline':>12}{'ratio':>8}")
    for key, row in summary.items():
        if key == "shake_length_ms":
            continue
        print(f"{key:<24}{row['zorvanta']:>12}{row['baseline']:>12}{str(row['ratio']):>8}")
    s = summary["shake_length_ms"]
    print(f"{'shake_length_ms':<24}{s['median']:>12}{'ideal 510':>12}{s['ratio']:>8}   runs {s['all']}, "
          f"moves seen {s['moves_seen']}")
    if args.json:
        pathlib.Path(args.json).write_text(json.dumps({"summary": summary, "runs": results}, indent=2))
    return 0


if __name__ == "__main__":
    sys.exit(main())

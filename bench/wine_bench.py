#!/usr/bin/env python3
"""Whole-process figures of Zorvanta.exe under Wine, each next to the same
figure of the minimal WS_POPUP window of bench/baseline/Win32Baseline.cpp,
on the same private X desktop (Xvfb with openbox) as bench/process_bench.py:

  - start-up to the first painted frame: from fork of `wine PROGRAM` to the
    moment the screen pixel in the window's middle shows the silver both
    windows paint there;
  - peak memory: VmHWM (and VmRSS) of the Windows process (the one `wine`
    execs) once it stands idle.

Both run in one Wine prefix with one wineserver kept running (-p) from before
the warm-up to the end, and one idle Wine process (cmd.exe waiting on its
input) holding the session, so that the prefix's services and the desktop
process stay up between starts, as a Windows session's do; neither program
pays for them. The starts alternate, baseline first.

Usage: wine_bench.py ZORVANTA_EXE BASELINE_EXE XPROBE --prefix DIR [--runs N] [--json FILE]
"""

import argparse
import json
import os
import pathlib
import signal
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "e2e"))
from desktop import SCREEN, WineDesktop  # noqa: E402
from process_bench import PROBE, SILVER, median, probe_pixel_is, status_fields  # noqa: E402

SETTLE_SECONDS = 1.0  # start-up's last work, before the memory is read


def wait_for_probe_cleared(desktop):
    deadline = time.monotonic() + 10
    while probe_pixel_is(desktop, SILVER):  # the last window has gone
        if time.monotonic() > deadline:
            raise RuntimeError("the probe pixel stays silver")
        time.sleep(0.05)


def one_start(desktop, xprobe, exe):
    """Starts `wine EXE` under the probe; returns its figures, then ends it."""
    wait_for_probe_cleared(desktop)
    proc = subprocess.Popen([xprobe, "firstframe", str(PROBE[0]), str(PROBE[1]), SILVER, "30000", "wine", exe],
                            env=desktop.env, cwd=pathlib.Path(exe).parent, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    fields = dict(item.split("=", 1) for item in proc.stdout.readline().split())
    pid = int(fields["pid"])
    if fields["first_frame_ms"] == "timeout":
        os.kill(pid, signal.SIGKILL)
        raise RuntimeError(f"{exe} showed no frame")
    time.sleep(SETTLE_SECONDS)
    memory = status_fields(pid, {"VmHWM", "VmRSS"})
    os.kill(pid, signal.SIGKILL)  # the Windows process ends at once; the wineserver stays
    proc.wait(30)
    time.sleep(SETTLE_SECONDS / 2)  # the session tidies up after the killed process before the next start
    return {"first_frame_ms": float(fields["first_frame_ms"]), "vmhwm_kb": memory["VmHWM"],
            "vmrss_kb": memory["VmRSS"]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("zorvanta")
    parser.add_argument("baseline")
    parser.add_argument("xprobe")
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--json")
    args = parser.parse_args()
    for name in ("zorvanta", "baseline", "xprobe"):  # each start runs in its program's folder
        setattr(args, name, str(pathlib.Path(getattr(args, name)).resolve()))

    desktop = WineDesktop(pathlib.Path(args.prefix))
    results = {"zorvanta": [], "baseline": []}
    server = subprocess.Popen(["wineserver", "-p"], env=desktop.env)  # persistent: warm for every start
    session = subprocess.Popen(["wine", "cmd.exe"], env=desktop.env, stdin=subprocess.PIPE,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(2):  # the warm-up: the prefix's services, the caches of both, unmeasured
            one_start(desktop, args.xprobe, args.baseline)
            one_start(desktop, args.xprobe, args.zorvanta)
        for _ in range(args.runs):
            results["baseline"].append(one_start(desktop, args.xprobe, args.baseline))
            results["zorvanta"].append(one_start(desktop, args.xprobe, args.zorvanta))
    finally:
        session.stdin.close()
        desktop.close()  # wineserver --kill, then the X server
        session.wait(30)
        server.wait(30)

    summary = {}
    for key in ("first_frame_ms", "vmhwm_kb", "vmrss_kb"):
        z, b = median([r[key] for r in results["zorvanta"]]), median([r[key] for r in results["baseline"]])
        summary[key] = {"zorvanta": z, "baseline": b, "ratio": round(z / b, 3)}

    print(f"== under Wine, median of {args.runs} runs, Xvfb {SCREEN[0]}x{SCREEN[1]} with openbox")
    print(f"{'figure':<24}{'Zorvanta':>12}{'baseline':>12}{'ratio':>8}")
    for key, row in summary.items():
        print(f"{'wine_' + key:<24}{row['zorvanta']:>12}{row['baseline']:>12}{str(row['ratio']):>8}")
    if args.json:
        pathlib.Path(args.json).write_text(json.dumps({"summary": summary, "runs": results}, indent=2))
    return 0


if __name__ == "__main__":
    sys.exit(main())

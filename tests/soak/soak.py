#!/usr/bin/env python3
"""Soak test: the real program on a private X desktop (Xvfb with openbox)
takes a bounded storm of input for a bounded time: thousands of arrow keys,
F1 held and Clear chosen during shakes, presses on the frame and on the Menu
button, every menu command, Copy. It must stay up, its memory must stay flat
(VmRSS after a warm-up cycle against VmRSS at the end), the window must come
to rest where each outermost shake found it, and "Exit" must end it with 0.

Usage: soak.py [EXECUTABLE] [--seconds N]   (default build/Zorvanta, 75 s)
"""

import argparse
import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "e2e"))
from desktop import Desktop, Program  # noqa: E402
from toy import MENU, MENU_BUTTON  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
# Growth of VmRSS from the end of the warm-up to the end that still counts as flat.
RSS_TOLERANCE_KB = 6 * 1024
RSS_TOLERANCE_FRACTION = 0.10


class Soak:
    def __init__(self, desktop, program):
        self.desktop = desktop
        self.program = program
        self.keys_sent = 0
        self.clicks = 0
        self.commands = 0
        self.shakes_checked = 0
        self.cycles = 0

    def alive(self):
        if self.program.proc.poll() is not None:
            raise AssertionError(f"the program ended during the soak with {self.program.proc.returncode}: "
                                 f"{self.program.errors()[-2000:]}")

    def status(self, field):
        with open(f"/proc/{self.program.proc.pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        raise AssertionError(f"no {field}")

    def arrows(self, count):
        names = ["Right", "Down", "Left", "Up"]
        sent = 0
        while sent < count:
            batch = min(250, count - sent)
            # Runs of one direction draw long strokes; the pen wanders off and back.
            keys = [names[(sent + i) // 50 % 4] for i in range(batch)]
            self.program.keys(*keys, delay=1)
            sent += batch
        self.keys_sent += count

    def wait_rest(self, where, what, timeout=60.0):
        """Waits until the window has stood still for longer than a shake; it must stand at `where`."""
        deadline = time.monotonic() + timeout
        still_since, last = time.monotonic(), None
        while time.monotonic() < deadline:
            self.alive()
            position = self.program.position()
            if position != last:
                still_since, last = time.monotonic(), position
            elif time.monotonic() - still_since > 0.8:
                assert position == where, f"after {what} the window rests at {position}, not {where}"
                self.shakes_checked += 1
                return
            time.sleep(0.03)
        raise AssertionError(f"the window did not come to rest after {what}")

    def choose(self, name):
        self.program.choose(MENU.index(name))
        self.clicks += 1
        self.keys_sent += MENU.index(name) + 2
        self.commands += 1

    def held_f1_with_clear(self):
        """F1 held (its auto-repeats nest shakes), arrows and a Clear chosen during the shaking."""
        start = self.program.position()
        self.desktop.xdotool("keydown", "F1")
        time.sleep(0.15)
        self.desktop.xdotool("keyup", "F1")
        self.keys_sent += 1
        self.arrows(100)
        self.choose("Clear")
        self.wait_rest(start, "F1 held with Clear and arrows during the shake")

    def presses_during_shake(self):
        """Clear from the menu, then presses on the frame and a release on the Menu button while it shakes."""
        start = self.program.position()
        self.choose("Clear")
        for x, y in [(10, 10), (395, 160), (25, 300)]:
            self.program.click(x, y)  # a press on the frame: a move that ends at once
            self.clicks += 1
        self.program.click(*MENU_BUTTON)  # the menu opens mid-shake
        self.clicks += 1
        self.program.keys("Escape")
        self.keys_sent += 1
        self.wait_rest(start, "presses on the frame and the Menu button during a shake")

    def drag(self):
        """A real drag on the frame moves the window by the pointer's way."""
        left, top = self.program.position()
        self.program.move_pointer(12, 12)
        self.desktop.xdotool("mousedown", 1)
        for step in range(1, 6):
            self.desktop.xdotool("mousemove", left + 12 + 6 * step, top + 12 + 4 * step)
            time.sleep(0.02)
        self.desktop.xdotool("mouseup", 1)
        self.clicks += 1
        deadline = time.monotonic() + 5
        while self.program.position() == (left, top) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.wait_rest(self.program.position(), "a drag")
        # And back, so the window never walks off the screen.
        new_left, new_top = self.program.position()
        self.program.move_pointer(12, 12)
        self.desktop.xdotool("mousedown", 1)
        self.desktop.xdotool("mousemove", new_left + 12 - (new_left - left), new_top + 12 - (new_top - top))
        time.sleep(0.05)
        self.desktop.xdotool("mouseup", 1)
        self.clicks += 1
        time.sleep(0.2)

    def every_command(self):
        for name in ("Tutorial #1", "Copy", "Tutorial #2", "Copy"):
            self.choose(name)
            self.arrows(50)
        assert "image/png" in self.desktop.clipboard_targets(), "Copy put no picture on the clipboard"
        start = self.program.position()
        self.choose("Help")
        self.wait_rest(start, "Help")

    def cycle(self):
        self.arrows(1000)
        self.held_f1_with_clear()
        self.presses_during_shake()
        self.drag()
        self.every_command()
        self.alive()
        self.cycles += 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("executable", nargs="?", default=str(ROOT / "build" / "Zorvanta"))
    parser.add_argument("--seconds", type=float, default=75.0)
    args = parser.parse_args()

    desktop = Desktop()
    program = None
    try:
        program = Program(desktop, args.executable)
        soak = Soak(desktop, program)
        soak.cycle()  # warm-up: every path once, so caches and pictures are all made
        rss_warm, hwm_warm = soak.status("VmRSS"), soak.status("VmHWM")
        began = time.monotonic()
        while time.monotonic() - began < args.seconds:
            soak.cycle()
        rss_end, hwm_end = soak.status("VmRSS"), soak.status("VmHWM")
        soak.choose("Exit")
        code = program.wait_exit(60)
        elapsed = time.monotonic() - began

        allowed = max(RSS_TOLERANCE_KB, int(rss_warm * RSS_TOLERANCE_FRACTION))
        print(f"soak: {soak.cycles} cycles in {elapsed:.0f} s after warm-up; events sent: "
              f"{soak.keys_sent} keys, {soak.clicks} presses, {soak.commands} menu commands; "
              f"{soak.shakes_checked} rests checked")
        print(f"soak: VmRSS {rss_warm} kB after warm-up, {rss_end} kB at the end "
              f"({rss_end - rss_warm:+d} kB, allowed +{allowed} kB); "
              f"VmHWM {hwm_warm} kB after warm-up, {hwm_end} kB at the end; exit code {code}")
        failures = []
        if rss_end - rss_warm > allowed:
            failures.append(f"memory grew by {rss_end - rss_warm} kB")
        if code != 0:
            failures.append(f"Exit ended the program with {code}: {program.errors()[-2000:]}")
        if soak.cycles < 2:
            failures.append("fewer than two cycles ran")
        if failures:
            print("soak FAILED: " + "; ".join(failures))
            return 1
        print("soak passed")
        return 0
    except AssertionError as e:
        print(f"soak FAILED: {e}")
        return 1
    finally:
        if program:
            program.stop()
        desktop.close()


if __name__ == "__main__":
    sys.exit(main())

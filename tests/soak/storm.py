#!/usr/bin/env python3
"""Input storm: random bursts of user input on the real program, bounded in
time, to find a drag whose end was lost. Arrow bursts, F1, presses and clicks
of buttons 1-3 at frame points, drags, the second button pressed or the other
button released during a drag, the Menu button clicked with any button and
commands chosen from the menu (Copy among them), presses while the menu is
open. Every `--check` seconds, and at the end, the storm lets every button up,
waits for the window to rest and moves the pointer: the window must not follow
it. With `--load N` it keeps N busy loops running meanwhile (stress-ng when
installed), bounded by the storm's own time.

Runs over the Linux program (default), the Windows program under Wine
(`--target wine EXE`) or the web program (`--target web SITE`) in Chromium,
Firefox ESR or WebKitGTK (`--engine`).

With `--freeze F` a share F of the steps is given while the program is stopped
(SIGSTOP: for the Windows program its wineserver, for the web program its page's
processes), so that the program finds all of a step's input waiting when it runs
on: the order a loaded machine gives.

Usage: storm.py [--target linux|wine|web] [PATH] [--engine E] [--seconds N] [--load N] [--seed N] [--check N]
                [--freeze F]
Exits with 0 when the window never followed the pointer, with 1 when it did
(the last actions are printed).
"""

import argparse
import collections
import contextlib
import pathlib
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "e2e"))
from desktop import Desktop, Program, WineDesktop, WineProgram  # noqa: E402
from toy import MENU, MENU_BUTTON  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
FRAME_POINTS = [(10, 10), (25, 150), (380, 300), (100, 30), (2, 200), (398, 325)]
COMMANDS = [name for name in MENU if name != "Exit"]


class ProgramEnded(Exception):
    """The program ended during the storm, with this status."""


class Storm:
    def __init__(self, desktop, program, rng, freeze=0.0):
        self.desktop, self.program, self.rng = desktop, program, rng
        self.freeze = freeze  # the share of steps given while the program is stopped
        self.log = collections.deque(maxlen=40)
        self.actions = 0
        self._frozen = False
        self._origin = (0, 0)  # the window's client origin on the screen as the step began

    def x(self, *args):
        self.log.append(("(stopped) " if self._frozen else "") + " ".join(map(str, args)))
        if self._frozen:
            with self.program.frozen():
                self.desktop.run(["xdotool", *map(str, args)], check=False, timeout=60)
        else:
            self.desktop.run(["xdotool", *map(str, args)], check=False, timeout=60)

    def at(self, point):
        scale = self.program.scale
        return ["mousemove", self._origin[0] + point[0] * scale, self._origin[1] + point[1] * scale]

    def step(self):
        r, rng = self.rng.random(), self.rng
        button = rng.choice([1, 1, 2, 3])
        where = rng.choice(FRAME_POINTS)
        # Stopped, the program takes the step's input all at once when it runs
        # on, as a loaded machine gives it; the points are read before the stop.
        self._frozen = rng.random() < self.freeze
        self._origin = self.program.point(0, 0)
        if r < 0.15:
            self.x("key", "--delay", 1, *[rng.choice(["Left", "Right", "Up", "Down"])] * rng.randint(5, 60))
        elif r < 0.22:
            self.x("key", "F1")
        elif r < 0.40:
            self.x(*self.at(where), "click", button)
        elif r < 0.55:
            moves = [a for _ in range(rng.randint(1, 6))
                     for a in ("mousemove_relative", "--", rng.randint(-9, 9), rng.randint(-9, 9))]
            self.x(*self.at(where), "mousedown", button, *moves, "mouseup", button)
        elif r < 0.62:
            other = rng.choice([b for b in (1, 2, 3) if b != button])
            self.x(*self.at(where), "mousedown", button, "mousemove_relative", "--", 5, 4, "mousedown", other,
                   "mousemove_relative", "--", 5, 4, *rng.choice([("mouseup", other, "mouseup", button),
                                                                  ("mouseup", button, "mouseup", other)]))
        elif r < 0.75:
            # A press while the menu may be open, released near or far off the window.
            jump = rng.choice([(6, 5), (300, 200), (-250, -180)])
            self.x(*self.at(MENU_BUTTON), "click", button, "sleep", rng.choice([0, 0.05, 0.3]),
                   *self.at(where), "mousedown", button, "sleep", rng.choice([0, 0.2]),
                   "mousemove_relative", "--", *jump, "mouseup", button)
        elif r < 0.90:
            index = MENU.index(rng.choice(COMMANDS))
            self.x(*self.at(MENU_BUTTON), "click", 1, "sleep", 0.3, "key", "--delay", 20,
                   *["Down"] * (index + 1), "Return")
        else:
            self.x(*self.at(MENU_BUTTON), "click", button, "sleep", rng.choice([0, 0.1]), "key", "Escape")
        self.actions += 1

    def settle(self):
        """Every button up, menus and boxes closed, the window still."""
        self.x("mouseup", 1, "mouseup", 2, "mouseup", 3)
        for _ in range(3):
            time.sleep(0.4)
            if self.program.menu_window() is None:
                break
            self.x("key", "Escape")
        return self.rest()

    def rest(self, still=1.2, timeout=120):
        deadline = time.monotonic() + timeout
        last, since = None, time.monotonic()
        while time.monotonic() < deadline:
            if self.program.proc.poll() is not None:
                raise ProgramEnded(self.program.proc.returncode)
            position = self.program.position()
            if position != last:
                last, since = position, time.monotonic()
            elif time.monotonic() - since > still:
                return position
            time.sleep(0.05)
        return last

    def follows_pointer(self):
        """True when the resting window moves with the pointer, no button held:
        the pointer goes onto the frame (a window that follows it only learns of
        moves over itself), then on."""
        before = self.settle()
        self.x("mousemove", *self.program.point(25, 150))
        self.x("mousemove_relative", "--", 37, 29)
        after = self.rest()
        return after != before, before, after


@contextlib.contextmanager
def load(loops, seconds):
    if not loops:
        yield
        return
    if shutil.which("stress-ng"):
        command = ["stress-ng", "--cpu", str(loops), "--timeout", f"{int(seconds)}s", "--quiet"]
    else:
        command = ["timeout", str(int(seconds)), "sh", "-c", " & ".join(["yes >/dev/null"] * loops) + "; wait"]
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        yield
    finally:
        proc.terminate()
        proc.wait(30)


def start_desktop(target, stack):
    if target == "wine":
        prefix = stack.enter_context(tempfile.TemporaryDirectory(prefix="zorvanta-storm-wine-"))
        return stack.enter_context(contextlib.closing(WineDesktop(prefix)))
    return stack.enter_context(contextlib.closing(Desktop()))


def launch(target, desktop, path, stack, engine="chromium"):
    if target == "web":
        from browser import WebProgram, open_browser
        browser = open_browser(engine, desktop)
        stack.callback(browser.close)
        program = WebProgram(browser, pathlib.Path(path))
    else:
        program = WineProgram(desktop, path) if target == "wine" else Program(desktop, str(path))
    stack.callback(program.stop)
    return program


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("path", nargs="?", default=str(ROOT / "build" / "Zorvanta"))
    parser.add_argument("--target", choices=["linux", "wine", "web"], default="linux")
    parser.add_argument("--engine", choices=["chromium", "firefox", "webkit"], default="chromium",
                        help="the browser of the web target")
    parser.add_argument("--seconds", type=float, default=600)
    parser.add_argument("--load", type=int, default=0, help="busy loops while the storm lasts")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--check", type=float, default=30, help="seconds between checks")
    parser.add_argument("--freeze", type=float, default=0.0,
                        help="share of steps given while the program is stopped (0 to 1)")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    print(f"storm: seed {seed}, {args.seconds:.0f} s on {args.target}, load {args.load}", flush=True)
    with contextlib.ExitStack() as stack:
        desktop = start_desktop(args.target, stack)
        program = launch(args.target, desktop, args.path, stack, args.engine)
        storm = Storm(desktop, program, random.Random(seed), args.freeze)
        home = storm.program.position()
        begin = time.monotonic()
        with load(args.load, args.seconds + 60):
            next_check = begin + args.check
            while True:
                try:
                    now = time.monotonic()
                    if now >= next_check or now - begin >= args.seconds:
                        follows, before, after = storm.follows_pointer()
                        elapsed = time.monotonic() - begin
                        print(f"{elapsed:6.0f} s: {storm.actions} actions, window at {before}"
                              f"{' FOLLOWS THE POINTER to ' + str(after) if follows else ''}", flush=True)
                        if follows:
                            print("last actions:\n  " + "\n  ".join(storm.log))
                            return 1
                        if now - begin >= args.seconds:
                            break
                        next_check = time.monotonic() + args.check
                    storm.step()
                except ProgramEnded as ended:
                    # Keys meant for the menu can reach it late and choose Exit: a fresh copy goes on.
                    if ended.args[0] != 0:
                        print(f"the program ended with {ended.args[0]}: {storm.program.errors()[-2000:]}")
                        return 1
                    print("  (the program chose Exit; started again)", flush=True)
                    storm.program = launch(args.target, desktop, args.path, stack, args.engine)
        print(f"storm: {storm.actions} actions, the window never followed the pointer "
              f"(home {home}, now {storm.program.position()})")
        return 0


if __name__ == "__main__":
    sys.exit(main())

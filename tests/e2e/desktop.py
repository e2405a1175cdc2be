"""A real X desktop for end-to-end tests: Xvfb with openbox, the program
started as a user starts it, xdotool for keys and mouse, screenshots and the
clipboard read back with xclip."""

import io
import os
import subprocess
import time

from PIL import Image

SCREEN = (1024, 768)


def wait_until(predicate, timeout=10.0, interval=0.05, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out waiting for {what}")


class Desktop:
    def __init__(self):
        self._procs = []
        self.display = self._start_server()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("QT_QPA_PLATFORM", None)
        self._spawn(["openbox", "--sm-disable"])
        wait_until(lambda: self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
                   .stdout.strip().endswith(tuple("0123456789abcdef")), what="openbox")

    def _start_server(self):
        """Starts Xvfb on a display number it picks itself, so parallel runs never collide."""
        read_end, write_end = os.pipe()
        proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                 f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp"],
                                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._procs.append(proc)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        return f":{number}"

    def _spawn(self, args, env=None):
        proc = subprocess.Popen(args, env=env or self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._procs.append(proc)
        return proc

    def run(self, args, check=True, **kwargs):
        return subprocess.run(args, env=self.env, check=check, capture_output=True, text=True, **kwargs)

    def xdotool(self, *args):
        return self.run(["xdotool", *map(str, args)]).stdout

    def screenshot(self):
        png = subprocess.run(["import", "-window", "root", "png:-"], env=self.env, check=True,
                             capture_output=True).stdout
        return Image.open(io.BytesIO(png)).convert("RGB")

    def clipboard_targets(self):
        return self.run(["xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"], check=False).stdout.split()

    def clipboard_png(self):
        data = subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"], env=self.env,
                              check=True, capture_output=True, timeout=10).stdout
        return Image.open(io.BytesIO(data)).convert("RGB")

    def close(self):
        for proc in reversed(self._procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()


class Program:
    """One running copy of the program and its main window."""

    def __init__(self, desktop, executable):
        self.desktop = desktop
        self.proc = subprocess.Popen([executable], env=desktop.env, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
        self.window = wait_until(self._find_window, what="the main window")
        wait_until(lambda: self.geometry()[2:] == (401, 328), what="the window's size")
        desktop.xdotool("windowactivate", "--sync", self.window)
        time.sleep(0.2)

    def _find_window(self):
        found = self.desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                                 check=False).stdout.split()
        for window in found:
            if self._geometry_of(window)[2:] == (401, 328):
                return window
        return None

    def _geometry_of(self, window):
        out = self.desktop.run(["xdotool", "getwindowgeometry", "--shell", window], check=False).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return tuple(int(values.get(k, -1)) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def geometry(self):
        return self._geometry_of(self.window)

    def position(self):
        return self.geometry()[:2]

    def keys(self, *names, delay=15):
        self.desktop.xdotool("key", "--delay", delay, *names)

    def point(self, x, y):
        """A client point of the window, in screen coordinates."""
        left, top = self.position()
        return left + x, top + y

    def move_pointer(self, x, y):
        self.desktop.xdotool("mousemove", *self.point(x, y))

    def click(self, x, y, button=1):
        self.move_pointer(x, y)
        self.desktop.xdotool("click", button)

    def open_menu(self):
        self.click(200, 290)
        return wait_until(self.menu_window, what="the command menu")

    def menu_window(self):
        found = self.desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                                 check=False).stdout.split()
        others = [w for w in found if w != self.window and self._geometry_of(w)[2] > 20]
        return others[0] if others else None

    def choose(self, item_index):
        """Opens the menu and chooses the item at that index (0 is Help) by keyboard."""
        self.open_menu()
        self.keys(*(["Down"] * (item_index + 1)), "Return")
        wait_until(lambda: self.menu_window() is None, what="the menu to close")

    def window_pixels(self):
        left, top, width, height = self.geometry()
        return self.desktop.screenshot().crop((left, top, left + width, top + height))

    def wait_exit(self, timeout=10):
        return self.proc.wait(timeout)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

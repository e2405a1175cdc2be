"""A real X desktop for end-to-end tests: Xvfb with openbox, the program
started as a user starts it (the Linux program, or the Windows program under
Wine), xdotool for keys and mouse, screenshots and the clipboard read back
with xclip."""

import contextlib
import io
import os
import pathlib
import shutil
import signal
import subprocess
import tempfile
import time

from PIL import Image

from toy import MENU_BUTTON, SILVER, SURFACE, SURFACE_SIZE, WINDOW_SIZE

SCREEN = (1024, 768)


# How long a wait lasts unless it says otherwise: long, since it costs nothing
# when the condition comes, and a machine busy with other work (CI's parts,
# builds) can take many seconds to start an X server's client.
WAIT = 30.0


def wait_until(predicate, timeout=WAIT, interval=0.05, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out waiting for {what}")


def holds(predicate, seconds=0.3, interval=0.05, what="condition"):
    """Fails unless the predicate stays true for `seconds`: nothing happens
    that should not, such as a window moving after its drag ended."""
    deadline = time.monotonic() + seconds
    while True:
        assert predicate(), f"no longer true: {what}"
        if time.monotonic() >= deadline:
            return
        time.sleep(interval)


def start_xvfb(screen=SCREEN, args=("-nolisten", "tcp")):
    """Starts Xvfb on a display number it picks itself, so parallel runs never
    collide; returns the process and the display number."""
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                             f"{screen[0]}x{screen[1]}x24", *args],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        proc.kill()
        proc.wait()
        raise RuntimeError("Xvfb did not start")
    return proc, int(number)


class Desktop:
    """A screen of `screen` pixels; `xft_dpi`, when given, is the desktop's
    Xft.dpi resource, as GNOME and most X11 desktops say their scale;
    `server_args`, the X server's own options."""

    def __init__(self, extra_env=None, screen=SCREEN, xft_dpi=None, server_args=("-nolisten", "tcp"),
                 window_manager="openbox"):
        self._procs = []
        self.screen = screen
        self.server, self.number = start_xvfb(screen, server_args)
        self._procs.append(self.server)
        self.display = f":{self.number}"
        self.env = dict(os.environ, DISPLAY=self.display, **(extra_env or {}))
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"):
            self.env.pop(name, None)
        self._window_manager = None
        self.window_manager = window_manager
        self.start_window_manager()
        if xft_dpi:
            # Set while openbox is connected: a server whose last client leaves resets and forgets it.
            self.run(["xrdb", "-nocpp", "-merge"], input=f"Xft.dpi: {xft_dpi}\n")

    def window_manager_runs(self):
        """True while the window that the root names as the window manager's exists."""
        words = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False).stdout.split()
        return bool(words) and words[-1].startswith("0x") and \
            self.run(["xprop", "-id", words[-1], "_NET_WM_NAME"], check=False).returncode == 0

    def start_window_manager(self):
        # Started beside many others on a busy machine, a window manager has now
        # and then ended at once (openbox with 1) or never come up (twm): it gets
        # three tries, and what it said goes into the error.
        command, what, runs = {
            "openbox": (["openbox", "--sm-disable"], "openbox", self.window_manager_runs),
            # twm names itself nowhere on the root; its icon manager shows it runs.
            "twm": (["twm"], "twm", lambda: self.run(["xdotool", "search", "--name", "TWM Icon Manager"],
                                                     check=False).stdout),
        }[self.window_manager]
        said = ""
        for _ in range(3):
            with tempfile.TemporaryFile() as complaints:
                self._window_manager = self._spawn(command, output=complaints)
                try:
                    wait_until(lambda: self._window_manager.poll() is not None or runs(), what=what)
                except AssertionError:
                    self._window_manager.kill()
                    self._window_manager.wait()
                if self._window_manager.returncode is None:
                    return
                complaints.seek(0)
                said = complaints.read().decode(errors="replace").strip()
        raise AssertionError(f"{what} did not start (it ended with {self._window_manager.returncode}): {said}")

    def activate(self, window):
        """Gives the window the focus, through the window manager where it takes requests (twm does not)."""
        self.xdotool("windowfocus" if self.window_manager == "twm" else "windowactivate", "--sync", window)

    def restart_window_manager(self):
        """Kills openbox as a crash would and starts it again; returns once the new one runs."""
        self._window_manager.kill()
        self._window_manager.wait()
        wait_until(lambda: not self.window_manager_runs(), what="openbox to be gone")
        self.start_window_manager()

    def _spawn(self, args, env=None, output=subprocess.DEVNULL):
        proc = subprocess.Popen(args, env=env or self.env, stdout=output, stderr=output)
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

    def window_picture(self, window, geometry):
        """What the screen shows of a window at its geometry (left, top, width, height)."""
        left, top, width, height = geometry
        return self.screenshot().crop((left, top, left + width, top + height))

    def clipboard_targets(self):
        return self.run(["xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"], check=False,
                        timeout=10).stdout.split()

    def clipboard_picture(self):
        """The picture on the clipboard, as PNG where it is offered so, else in its first image format."""
        targets = wait_until(lambda: [t for t in self.clipboard_targets() if t.startswith("image/")],
                             what="an image on the clipboard")
        return self.clipboard_image("image/png" if "image/png" in targets else targets[0])

    def clipboard_image(self, target="image/png"):
        data = subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-o"], env=self.env,
                              check=True, capture_output=True, timeout=10).stdout
        return Image.open(io.BytesIO(data)).convert("RGB")

    @contextlib.contextmanager
    def busy(self, loops=2):
        """Keeps the X server busy, as screen recorders do: loops of whole-screen screenshots."""
        loop = "while :; do import -window root png:- >/dev/null 2>&1; done"
        procs = [subprocess.Popen(["sh", "-c", loop], env=self.env, start_new_session=True) for _ in range(loops)]
        try:
            yield
        finally:
            for proc in procs:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def close(self):
        for proc in reversed(self._procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()


class WaylandDesktop(Desktop):
    """A Wayland session with XWayland, as KDE Plasma gives: kwin_wayland on a
    virtual screen of `screen` pixels with its own session bus. X11 programs
    and the X tools reach it through XWayland's display; Wayland clients
    through `wayland_env`. XWayland has no picture of the whole screen, so a
    window's picture is read from the window itself."""

    KWIN = "/usr/bin/kwin_wayland"
    window_manager = "kwin_wayland"

    def __init__(self, screen=SCREEN):
        self._procs = []
        self.screen = screen
        self._runtime = tempfile.TemporaryDirectory(prefix="zorvanta-wayland-")
        runtime = pathlib.Path(self._runtime.name)
        socket = "wayland-zorvanta"
        display_file = runtime / "display"
        # The session's one program tells XWayland's display and keeps the session open.
        session = f"""sh -c 'echo "$DISPLAY" >"{display_file}"; exec sleep infinity'"""
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                                                "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS")}
        env["XDG_RUNTIME_DIR"] = str(runtime)
        command = ["dbus-run-session", "--", self._kwin(runtime), "--virtual", "--xwayland", "--width",
                   str(screen[0]), "--height", str(screen[1]), "--socket", socket, "--exit-with-session",
                   session]
        self._session = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                         start_new_session=True)
        try:
            self.display = wait_until(lambda: display_file.exists() and display_file.read_text().strip(),
                                      timeout=60, what="kwin_wayland's XWayland")
        except BaseException:
            self.close()
            raise
        self.env = dict(env, DISPLAY=self.display)
        self.wayland_env = dict(env, WAYLAND_DISPLAY=socket)

    @staticmethod
    def _kwin(runtime):
        """kwin_wayland, or where its file capability (CAP_SYS_RESOURCE, which
        only lifts its own limits) cannot be granted, as in a container, a copy
        of it without the capability."""
        try:
            subprocess.run([WaylandDesktop.KWIN, "--version"], capture_output=True, check=True, timeout=30)
            return WaylandDesktop.KWIN
        except PermissionError:
            copy = runtime / "kwin_wayland"
            shutil.copyfile(WaylandDesktop.KWIN, copy)
            copy.chmod(0o755)
            return str(copy)

    def window_picture(self, window, geometry):
        png = subprocess.run(["import", "-window", str(window), "png:-"], env=self.env, check=True,
                             capture_output=True).stdout
        return Image.open(io.BytesIO(png)).convert("RGB")

    def wayland_clipboard(self, target="image/png"):
        """What a Wayland client reads from the clipboard (wl-paste), as a picture."""
        def offered():
            types = subprocess.run(["wl-paste", "--list-types"], env=self.wayland_env, capture_output=True,
                                   text=True, timeout=10).stdout.split()
            return target in types
        wait_until(offered, what=f"{target} on the Wayland clipboard")
        data = subprocess.run(["wl-paste", "--no-newline", "--type", target], env=self.wayland_env, check=True,
                              capture_output=True, timeout=10).stdout
        return Image.open(io.BytesIO(data)).convert("RGB")

    def close(self):
        if self._session.poll() is None:
            os.killpg(self._session.pid, signal.SIGTERM)
            try:
                self._session.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self._session.pid, signal.SIGKILL)
                self._session.wait()
        self._runtime.cleanup()


ACCESSIBILITY_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"  # at-spi2-core


class AccessibilityBus:
    """A private D-Bus session whose accessibility bus runs and is switched on
    (org.a11y.Status IsEnabled), as a screen reader or an on-screen keyboard
    leaves it; programs started with `env` see it."""

    def __init__(self):
        self._daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.env = {"DBUS_SESSION_BUS_ADDRESS": self._daemon.stdout.readline().strip()}
        session = dict(os.environ, **self.env)
        self._launcher = subprocess.Popen([ACCESSIBILITY_BUS_LAUNCHER, "--launch-immediately"], env=session,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        switch_on = ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                     "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                     "variant:boolean:true"]
        wait_until(lambda: subprocess.run(switch_on, env=session, capture_output=True).returncode == 0,
                   what="the accessibility bus")

    def close(self):
        for proc in (self._launcher, self._daemon):
            proc.terminate()
            proc.wait(10)


class ProgramWindow:
    """One running copy of the program and its main window: `size` screen
    pixels, `scale` screen pixels for each pixel of the window's own; `env`,
    variables that differ from the desktop's (None removes one)."""

    def __init__(self, desktop, args, cwd=None, timeout=WAIT, scale=1, size=None, env=None):
        self.desktop = desktop
        self.scale = scale
        self.size = size or (WINDOW_SIZE[0] * scale, WINDOW_SIZE[1] * scale)
        env = {k: v for k, v in dict(desktop.env, **(env or {})).items() if v is not None}
        # What the program says on stderr goes to a file, so no pipe can fill and stall it.
        self._errors = tempfile.TemporaryFile(mode="w+")
        self.proc = subprocess.Popen(args, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                                     stderr=self._errors)
        try:
            self.window = wait_until(self._find_window, timeout=timeout, what="the main window")
            desktop.activate(self.window)
            # Shown: the middle of its screen painted.
            middle = (self.scale * (SURFACE[0] + SURFACE_SIZE[0] // 2), self.scale * (SURFACE[1] + SURFACE_SIZE[1] // 2))
            self.wait_for_picture(lambda image: image.getpixel(middle) == SILVER, what="the window painted")
        except BaseException:
            self.stop()
            raise

    def visible_windows(self):
        return self.desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                                check=False).stdout.split()

    def _find_window(self):
        for window in self.visible_windows():
            if self.geometry_of(window)[2:] == self.size:
                return window
        return None

    def geometry_of(self, window):
        if self.desktop.window_manager == "twm":
            return self._absolute_geometry_of(window)
        out = self.desktop.run(["xdotool", "getwindowgeometry", "--shell", window], check=False).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return tuple(int(values.get(k, -1)) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def _absolute_geometry_of(self, window):
        # xdotool counts the title bar of a frame that names no extents (twm's) twice.
        out = self.desktop.run(["xwininfo", "-id", window], check=False).stdout
        values = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        keys = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
        return tuple(int(values.get(k, "-1").strip()) for k in keys)

    def geometry(self):
        return self.geometry_of(self.window)

    def position(self):
        return self.geometry()[:2]

    def positions_until_home(self, home, still=1.0, timeout=30.0):
        """The window's positions, read as fast as they come, until it has stood
        at `home` for `still` seconds: a shake's jolts and its way back."""
        seen = []
        settled = time.monotonic() + still
        deadline = time.monotonic() + timeout
        while time.monotonic() < min(settled, deadline):
            seen.append(self.position())
            if seen[-1] != home:
                settled = time.monotonic() + still
        return seen

    def keys(self, *names, delay=15):
        self.desktop.xdotool("key", "--delay", delay, *names)

    def point(self, x, y):
        """A client point of the window, in screen coordinates."""
        left, top = self.position()
        return left + x * self.scale, top + y * self.scale

    def move_pointer(self, x, y):
        self.desktop.xdotool("mousemove", *self.point(x, y))

    def click(self, x, y, button=1):
        self.move_pointer(x, y)
        self.desktop.xdotool("click", button)

    def press_and_move(self, start, steps, step=(5, 4), button=1):
        """Presses at a client point and moves the pointer `steps` times by `step`, the button held."""
        self.move_pointer(*start)
        self.desktop.xdotool("mousedown", button)
        for _ in range(steps):
            time.sleep(0.03)
            self.desktop.xdotool("mousemove_relative", "--", *step)

    def drag(self, start, steps, step=(5, 4), button=1):
        """Presses at a client point, moves the pointer `steps` times by `step`, releases."""
        self.press_and_move(start, steps, step, button)
        time.sleep(0.1)
        self.desktop.xdotool("mouseup", button)

    @contextlib.contextmanager
    def frozen(self):
        """Stops the program while the body gives input, so that all of it
        waits in the program's queue when it runs on, as on a loaded machine."""
        os.kill(self.proc.pid, signal.SIGSTOP)
        try:
            yield
        finally:
            os.kill(self.proc.pid, signal.SIGCONT)

    def open_menu(self, at=MENU_BUTTON):
        """Clicks the Menu button (at that client point) and returns the menu's X window."""
        self.click(*at)
        return wait_until(self.menu_window, what="the command menu")

    def menu_window(self):
        """The open command menu's X window, or None."""
        for window in self.visible_windows():
            width, height = self.geometry_of(window)[2:]
            if window != self.window and width > 20 and height > 20:
                return window
        return None

    def choose(self, item_index, at=MENU_BUTTON):
        """Opens the menu and chooses the item at that index (0 is Help) by keyboard."""
        self.open_menu(at)
        self.keys(*(["Down"] * (item_index + 1)), "Return")
        wait_until(lambda: self.menu_window() is None, what="the menu to close")

    def window_pixels(self):
        return self.desktop.window_picture(self.window, self.geometry())

    def wait_for_picture(self, predicate, what, timeout=WAIT):
        """The window's picture, once it satisfies the predicate."""
        def shown():
            try:
                image = self.window_pixels()
            except AssertionError:  # not on the screen yet (a page's canvas a frame late)
                return None
            return image if predicate(image) else None
        return wait_until(shown, timeout=timeout, what=what)

    def title_window(self):
        """The window that carries the application's title on the task bar."""
        return self.window

    def errors(self):
        """What the program has written to stderr so far."""
        self._errors.seek(0)
        return self._errors.read()

    def wait_exit(self, timeout=20):
        return self.proc.wait(timeout)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    # A copy of the program started in a with statement is stopped at its end.
    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()


class Program(ProgramWindow):
    """The Linux program."""

    def __init__(self, desktop, executable, **window):
        super().__init__(desktop, [executable], **window)


# Wine's own faces, among them the "MS Sans Serif" bitmap font that Windows
# has; Debian's wine does not put them into a new prefix by itself.
WINE_FONTS = pathlib.Path("/usr/share/wine/fonts")


def prepare_prefix(env):
    """Creates the Wine prefix named by env["WINEPREFIX"] when it is new."""
    prefix = pathlib.Path(env["WINEPREFIX"])
    if not (prefix / "system.reg").exists():
        subprocess.run(["wineboot", "--init"], env=env, check=True, capture_output=True, timeout=300)
        subprocess.run(["wineserver", "--wait"], env=env, check=True, timeout=300)
    fonts = prefix / "drive_c" / "windows" / "Fonts"
    fonts.mkdir(parents=True, exist_ok=True)
    for face in WINE_FONTS.glob("*"):
        if not (fonts / face.name).exists():
            shutil.copy(face, fonts / face.name)


def wineserver_pid(prefix):
    """The pid of the wineserver (wineserver64 or wineserver32) of `prefix`, or None when none
    runs: it works in a folder named by the prefix's device and inode."""
    info = os.stat(prefix)
    folder = f"server-{info.st_dev:x}-{info.st_ino:x}"
    for proc in pathlib.Path("/proc").glob("[0-9]*"):
        try:
            if (proc / "comm").read_text().startswith("wineserver") and (proc / "cwd").resolve().name == folder:
                return int(proc.name)
        except OSError:
            pass  # gone meanwhile, or another user's
    return None


# Where Wine reads the screen's DPI, as winecfg sets it (Wine falls back to
# HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts).
WINE_DPI_KEY = r"HKCU\Control Panel\Desktop"


class WineDesktop(Desktop):
    """A desktop whose Wine prefix is `prefix`; `log_pixels`, when given, is
    the DPI of its screen as the prefix says it (LogPixels)."""

    def __init__(self, prefix, screen=SCREEN, log_pixels=None):
        super().__init__({"WINEPREFIX": str(prefix), "WINEDEBUG": "-all",
                          "WINEDLLOVERRIDES": "winemenubuilder.exe=d"}, screen=screen)
        prepare_prefix(self.env)
        if log_pixels:
            self.run(["wine", "reg", "add", WINE_DPI_KEY, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                      str(log_pixels), "/f"], timeout=120)

    def close(self):
        # Every Wine process of the prefix, then the window manager and the X server.
        subprocess.run(["wineserver", "--kill"], env=self.env, check=False, timeout=30)
        super().close()


class WineProgram(ProgramWindow):
    """One running copy of Zorvanta.exe under Wine and its main window."""

    def __init__(self, desktop, executable, env=None, **window):
        # /usr/bin/wine execs the loader, so this pid is the Windows process's own.
        super().__init__(desktop, ["wine", str(executable)], cwd=pathlib.Path(executable).parent, timeout=60,
                         env=env, **window)

    def keys(self, *names, delay=20):
        super().keys(*names, delay=delay)

    @contextlib.contextmanager
    def frozen(self):
        """Stops the prefix's wineserver while the body gives input: the program
        then waits at its next call into Wine, and the input waits for it, as on
        a loaded machine. Stopping the program itself would break off a large
        write of its to the wineserver midway, which Wine takes for a protocol
        error ("partial write") and ends the program."""
        server = wineserver_pid(self.desktop.env["WINEPREFIX"])
        if server is None:  # the program is ending: its wineserver goes with the prefix's last process
            yield
            return
        os.kill(server, signal.SIGSTOP)
        try:
            yield
        finally:
            os.kill(server, signal.SIGCONT)

    def _find_window(self):
        # Wine asks the window manager to show a window that covers the whole
        # screen full-screen: then its X window is the screen's size.
        for window in self.visible_windows():
            if self.geometry_of(window)[2:] in (self.size, self.desktop.screen):
                return window
        return None

    def title_window(self):
        """The zero-size application window, which carries the task bar button."""
        for window in self.visible_windows():
            if self.geometry_of(window)[2:] == (1, 1) and self.desktop.xdotool("getwindowname", window).strip():
                return window
        raise AssertionError("no application window")


if __name__ == "__main__":
    # python3 desktop.py prepare-prefix: the prefix WINEPREFIX names, made as the
    # tests make theirs (scripts/test-win32.sh's unit and behaviour tests).
    import sys
    if sys.argv[1:] != ["prepare-prefix"] or "WINEPREFIX" not in os.environ:
        raise SystemExit("usage: WINEPREFIX=DIR python3 desktop.py prepare-prefix")
    prepare_prefix(dict(os.environ))

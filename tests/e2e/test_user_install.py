"""One user's install (cmake --install build --prefix ~/.local) as a
GLib-based desktop sees it: the prefix is not on PATH, and the entry must
still load in Gio.DesktopAppInfo, launch the program from the menus and see
its startup notification ended."""

import os
import subprocess

import gi
import pytest
from Xlib import X, display

from conftest import BUILD
from desktop import wait_until

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

APP_ID = "io.github.zorvanta.Zorvanta"
STARTUP_ID = "zorvanta-e2e-launch_TIME0"


@pytest.fixture(scope="module")
def prefix(tmp_path_factory):
    # A home whose name needs quoting in the entry's Exec.
    prefix = tmp_path_factory.mktemp("users") / "Jo's home" / ".local"
    subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True, capture_output=True)
    return prefix


@pytest.fixture
def app(prefix, monkeypatch):
    """The entry as GLib loads it, with a PATH that lacks the prefix's bin/."""
    monkeypatch.setenv("PATH", "/usr/local/bin:/usr/bin:/bin")
    return Gio.DesktopAppInfo.new_from_filename(str(prefix / f"share/applications/{APP_ID}.desktop"))


def test_gio_takes_the_entry_and_runs_the_installed_program(app, prefix):
    assert app is not None, "GLib refuses an entry whose program it cannot find"
    ok, argv = GLib.shell_parse_argv(app.get_commandline())
    assert ok and argv == [str(prefix / "bin/Zorvanta")]
    assert app.get_boolean("StartupNotify")
    assert app.get_startup_wm_class() == "Zorvanta"


class StartupLaunchContext(Gio.AppLaunchContext):
    """A launcher that offers a startup notification id, as desktops do."""

    def do_get_startup_notify_id(self, info, files):
        return STARTUP_ID


class StartupMessages:
    """The startup notification messages sent to the root window, as text."""

    def __init__(self, display_name):
        self._display = display.Display(display_name)
        self._begin = self._display.intern_atom("_NET_STARTUP_INFO_BEGIN")
        self._more = self._display.intern_atom("_NET_STARTUP_INFO")
        self._display.screen().root.change_attributes(event_mask=X.PropertyChangeMask)
        self._display.sync()
        self._partial = {}
        self.messages = []

    def read(self):
        while self._display.pending_events():
            event = self._display.next_event()
            if event.type != X.ClientMessage or event.client_type not in (self._begin, self._more):
                continue
            window = event.window.id
            if event.client_type == self._begin:
                self._partial[window] = b""
            self._partial[window] = self._partial.get(window, b"") + bytes(event.data[1])
            if b"\0" in self._partial[window]:
                self.messages.append(self._partial.pop(window).split(b"\0")[0].decode())
        return self.messages

    def close(self):
        self._display.close()


def test_a_launch_from_the_entry_starts_the_program_and_ends_its_startup_notification(app, desktop):
    messages = StartupMessages(desktop.display)
    context = StartupLaunchContext()
    context.setenv("DISPLAY", desktop.display)
    pids = []
    try:
        assert app.launch_uris_as_manager([], context, GLib.SpawnFlags.DO_NOT_REAP_CHILD, None, None,
                                          lambda _app, pid, _data: pids.append(pid), None)
        assert len(pids) == 1
        wait_until(lambda: desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(pids[0])],
                                       check=False).stdout.split(), what="the launched program's window")
        removed = wait_until(lambda: [m for m in messages.read() if m.startswith("remove:")],
                             what="the startup notification to end")
        assert removed == [f"remove: ID={STARTUP_ID}"], removed
    finally:
        messages.close()
        for pid in pids:
            os.kill(pid, 9)
            os.waitpid(pid, 0)

"""The Linux program and its X display: every display the X library can reach
is used, every other ends the program with a clear message and exit code 1,
and a display lost while the program runs ends it the same way, in whatever
state it is: never a signal, a core or a hang."""

import os
import signal
import subprocess
import time

import pytest

from conftest import BUILD, linux_only
from desktop import Desktop, ProgramWindow, start_xvfb, wait_until
from toy import CLEAR

pytestmark = linux_only

ZORVANTA = str(BUILD / "Zorvanta")
NEEDS_A_DISPLAY = "Zorvanta needs a graphical display: the X11 display"
# How long the program waits for a server's answer, and a margin for a busy machine.
ANSWER_DEADLINE = 5
MARGIN = 10


def plain_env(**values):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                                            "XAUTHORITY")}
    return dict(env, **values)


def run_without_window(env):
    started = time.monotonic()
    result = subprocess.run([ZORVANTA], env=env, capture_output=True, text=True, timeout=ANSWER_DEADLINE + MARGIN)
    return result, time.monotonic() - started


@pytest.fixture
def servers():
    """Starts bare X servers (no window manager); each goes when the test ends."""
    started = []

    def start(*args):
        proc, number = start_xvfb(args=args or ("-nolisten", "tcp"))
        started.append(proc)
        return proc, number

    yield start
    for proc in started:
        if proc.poll() is None:
            proc.send_signal(signal.SIGCONT)
            proc.kill()
            proc.wait()


def gone_server(servers, tmp_path):
    proc, number = servers()
    proc.kill()
    proc.wait()
    return {"DISPLAY": f":{number}"}


def tcp_refused(servers, tmp_path):
    return {"DISPLAY": f"localhost:{servers()[1]}"}  # the server listens on no TCP port


def unix_gone(servers, tmp_path):
    return {"DISPLAY": f"unix{gone_server(servers, tmp_path)['DISPLAY']}"}


def no_such_screen(servers, tmp_path):
    return {"DISPLAY": f":{servers()[1]}.3"}


def wrong_cookie(servers, tmp_path):
    server_auth, client_auth = tmp_path / "server.auth", tmp_path / "client.auth"
    # The server takes every cookie of its authority file, whatever display it names.
    subprocess.run(["xauth", "-f", server_auth, "add", ":0", "MIT-MAGIC-COOKIE-1", "11" * 16], check=True,
                   capture_output=True)
    number = servers("-nolisten", "tcp", "-auth", str(server_auth))[1]
    subprocess.run(["xauth", "-f", client_auth, "add", f":{number}", "MIT-MAGIC-COOKIE-1", "22" * 16], check=True,
                   capture_output=True)
    return {"DISPLAY": f":{number}", "XAUTHORITY": str(client_auth)}


def stopped_server(servers, tmp_path):
    proc, number = servers()
    proc.send_signal(signal.SIGSTOP)  # the kernel still accepts connections; nobody answers them
    return {"DISPLAY": f":{number}"}


def x11_platform_without_server(servers, tmp_path):
    return {**gone_server(servers, tmp_path), "QT_QPA_PLATFORM": "xcb"}


UNUSABLE = {
    "no server": (gone_server, "cannot be reached"),
    "localhost with no TCP listener": (tcp_refused, "cannot be reached"),
    "unix:N with no server": (unix_gone, "cannot be reached"),
    "no such screen": (no_such_screen, "has no such screen"),
    "refused authorisation": (wrong_cookie, "refused the connection (Invalid MIT-MAGIC-COOKIE-1 key)"),
    "stopped server": (stopped_server, "does not answer"),
    "QT_QPA_PLATFORM=xcb, no server": (x11_platform_without_server, "cannot be reached"),
}


@pytest.mark.parametrize("make, why", UNUSABLE.values(), ids=UNUSABLE.keys())
def test_an_unusable_display_ends_with_one_and_says_why(servers, tmp_path, make, why):
    values = make(servers, tmp_path)
    result, took = run_without_window(plain_env(**values))
    assert result.returncode == 1, result.stderr
    assert took < ANSWER_DEADLINE + 3
    lines = [line for line in result.stderr.splitlines() if not line.startswith("QStandardPaths:")]
    assert lines == [f"{NEEDS_A_DISPLAY} {values['DISPLAY']} {why}."]


def test_a_wayland_session_without_xwayland_says_the_program_needs_x11():
    result, _ = run_without_window(plain_env(WAYLAND_DISPLAY="wayland-0"))
    assert result.returncode == 1
    assert "Zorvanta needs an X11 display: this Wayland session offers no XWayland" in result.stderr


# A platform Qt cannot start (Wayland with no compositor, or without Debian's
# qt6-wayland plugin; a name Qt does not know): Qt's own words, then exit 1,
# never an abort. The Wayland one is told first what will not work there.
UNSTARTABLE_PLATFORMS = {
    "wayland without a compositor": ("wayland", "Zorvanta: on Wayland (QT_QPA_PLATFORM=wayland) the window cannot "
                                   "be centred, dragged by its frame or shaken"),
    "a platform that does not exist": ("nosuchplatform", None),
}


@pytest.mark.parametrize("platform, first_line", UNSTARTABLE_PLATFORMS.values(), ids=UNSTARTABLE_PLATFORMS.keys())
def test_a_platform_qt_cannot_start_ends_with_one_and_qts_reason(tmp_path, platform, first_line):
    result, _ = run_without_window(plain_env(QT_QPA_PLATFORM=platform, XDG_RUNTIME_DIR=str(tmp_path)))
    assert result.returncode == 1, result.stderr
    lines = [line for line in result.stderr.splitlines() if not line.startswith("QStandardPaths:")]
    if first_line:
        assert lines[0].startswith(first_line), result.stderr
    assert f'the Qt platform plugin "{platform}"' in result.stderr  # not found, or found but unable to start
    assert "failed to start because no Qt platform plugin could be initialized" in result.stderr


class DisplayDesktop(Desktop):
    """A desktop whose programs reach its display by another name."""

    def __init__(self, name, **desktop):
        super().__init__(**desktop)
        self.env["DISPLAY"] = name.format(self.number)


REACHABLE = {
    "unix:N": ("unix:{}", {}),
    "localhost:N over TCP": ("localhost:{}", {"server_args": ("-listen", "tcp")}),
    "QT_QPA_PLATFORM=xcb": (":{}", {"extra_env": {"QT_QPA_PLATFORM": "xcb"}}),
    # The server makes no socket file: only the abstract socket reaches it.
    "the abstract socket only": (":{}", {"server_args": ("-nolisten", "tcp", "-nolisten", "unix")}),
}


@pytest.mark.parametrize("name, desktop_args", REACHABLE.values(), ids=REACHABLE.keys())
def test_every_display_the_x_library_reaches_is_used(name, desktop_args):
    with DisplayDesktop(name, **desktop_args) as desktop:
        if "unix" in desktop_args.get("server_args", ()):
            assert not os.path.exists(f"/tmp/.X11-unix/X{desktop.number}"), "the server made its socket file"
        with ProgramWindow(desktop, [ZORVANTA]) as program:  # waits for the painted window
            assert program.proc.poll() is None


def idle(program):
    pass


def shaking(program):
    program.choose(CLEAR)


def menu_open(program):
    program.open_menu()


def dragging(program):
    home = program.position()
    program.press_and_move((25, 150), steps=3)
    wait_until(lambda: program.position() != home, what="the window following the pointer, the button still down")


def kill_server(sig):
    def end(program):
        program.desktop.server.send_signal(sig)
    return end


def xkill(program):
    program.desktop.run(["xkill", "-id", program.window])


STATES = {"idle": idle, "shaking": shaking, "menu open": menu_open, "dragging": dragging}
ENDS = {"server killed": kill_server(signal.SIGKILL), "session end": kill_server(signal.SIGTERM), "xkill": xkill}


@pytest.mark.parametrize("end", ENDS.values(), ids=ENDS.keys())
@pytest.mark.parametrize("state", STATES.values(), ids=STATES.keys())
def test_losing_the_display_ends_with_one_and_a_message(program, state, end):
    state(program)
    end(program)
    assert program.wait_exit(timeout=20) == 1, program.errors()
    lines = [line for line in program.errors().splitlines() if not line.startswith("QStandardPaths:")]
    assert lines == [f"Zorvanta lost its display: the connection to the X11 display {program.desktop.display} broke."]

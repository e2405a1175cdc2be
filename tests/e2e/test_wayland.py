"""The Linux program in a Wayland session (KDE's kwin_wayland with XWayland):
it runs on XWayland, where it places its own window, so everything a desktop
user does works as on X11; Copy reaches Wayland programs too."""

import subprocess

import pytest

from conftest import BUILD, linux_only
from desktop import SCREEN, Program, WaylandDesktop, wait_until
from toy import CLEAR, COPY, EXIT, WINDOW_SIZE

pytestmark = linux_only

HOME = ((SCREEN[0] - WINDOW_SIZE[0]) // 2, (SCREEN[1] - WINDOW_SIZE[1]) // 2)


@pytest.fixture(scope="module")
def wayland_desktop():
    desktop = WaylandDesktop()
    yield desktop
    desktop.close()


@pytest.fixture
def program(wayland_desktop):
    with Program(wayland_desktop, str(BUILD / "Zorvanta")) as started:
        yield started


def test_starts_centred_on_the_wayland_screen(program):
    assert program.geometry() == (*HOME, *WINDOW_SIZE)
    assert "Wayland" not in program.errors(), "no warning: it runs on XWayland"


def test_a_press_on_the_frame_drags_the_window(program):
    program.drag((25, 150), steps=8)
    wait_until(lambda: program.position() == (HOME[0] + 40, HOME[1] + 32), what="the dragged position")


def test_clear_shakes_and_comes_home(program):
    program.choose(CLEAR)
    seen = program.positions_until_home(HOME)
    assert any(x < HOME[0] and y < HOME[1] for x, y in seen), "the window jolted up and left"
    assert program.position() == HOME


def test_the_menu_opens_at_the_release_point(program):
    program.click(180, 285)
    menu = wait_until(program.menu_window, what="the command menu")
    assert program.geometry_of(menu)[:2] == program.point(180, 285)
    program.keys("Escape")


def test_copy_reaches_a_wayland_program_as_a_png_of_the_window(program, wayland_desktop):
    shown = program.window_pixels()
    program.choose(COPY)
    pasted = wayland_desktop.wayland_clipboard("image/png")
    assert pasted.size == WINDOW_SIZE
    assert list(pasted.getdata()) == list(shown.getdata())


@pytest.mark.parametrize("how", ["alt+F4", "Exit"])
def test_alt_f4_and_exit_end_with_zero(program, how):
    if how == "Exit":
        program.choose(EXIT)
    else:
        program.keys("alt+F4")
    assert program.wait_exit() == 0


def test_asked_for_wayland_itself_it_says_what_will_not_work_and_runs_so(wayland_desktop):
    env = dict(wayland_desktop.wayland_env, QT_QPA_PLATFORM="wayland")
    started = subprocess.Popen([str(BUILD / "Zorvanta")], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               text=True)
    try:
        with pytest.raises(subprocess.TimeoutExpired):
            started.wait(3)  # it runs as a Wayland client
    finally:
        started.terminate()
        errors = started.communicate(timeout=10)[1]
    lines = [line for line in errors.splitlines() if not line.startswith("QStandardPaths:")]
    assert lines == ["Zorvanta: on Wayland (QT_QPA_PLATFORM=wayland) the window cannot be centred, dragged by its "
                     "frame or shaken; without QT_QPA_PLATFORM it runs on XWayland, where all of it works."]

"""The real program on a real X desktop: what a user sees and does. The same
tests run over the Linux program, the Windows program under Wine and the web
program in Chromium."""

import os
import shutil
import subprocess
import time

import pytest
from PIL import Image

from conftest import (BUILD, RESOURCES, SMALL_SCREEN, desktop_only, executable, linux_only, start,
                      wine64_clipboard_fault, wine_only)
from desktop import SCREEN, Desktop, holds, wait_until
from toy import (BLACK, CLEAR, COPY, EXIT, FRAME_PICTURES, GREY, HELP, MENU_BUTTON, SILVER, SURFACE,
                 SURFACE_SIZE, TUTORIAL1, WINDOW_SIZE, second_clue_written, surface_pixel)


def test_starts_centred_black_edged_with_a_silver_screen(program):
    assert program.geometry() == ((SCREEN[0] - WINDOW_SIZE[0]) // 2, (SCREEN[1] - WINDOW_SIZE[1]) // 2,
                                  *WINDOW_SIZE) == (311, 220, 401, 328)
    image = program.window_pixels()
    for corner in [(0, 0), (400, 0), (0, 327), (400, 327), (2, 150), (200, 326)]:
        assert image.getpixel(corner) == BLACK, corner
    for x, y in [(0, 0), (294, 206), (147, 103), (10, 190)]:
        assert surface_pixel(image, x, y) == SILVER, (x, y)


def frame_samples():
    """Corners, middles and inner points of each frame picture: (name, window point, colour)."""
    for name, left, top in FRAME_PICTURES:
        picture = Image.open(RESOURCES / f"{name}.bmp").convert("RGB")
        w, h = picture.size
        for fx, fy in [(0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1), (w // 2, h // 2), (w // 3, h // 4)]:
            if name != "ImgMenu" and 170 <= left + fx <= 230 and 279 <= top + fy <= 301:
                continue  # the Menu button lies over the bottom strip here
            yield name, (left + fx, top + fy), picture.getpixel((fx, fy))


def test_the_frame_shows_its_pictures_at_their_places(program):
    image = program.window_pixels()
    for name, point, colour in frame_samples():
        assert image.getpixel(point) == colour, (name, point)


def test_arrow_keys_draw_a_grey_two_pixel_line_from_the_centre(program):
    program.keys(*(["Right"] * 10), *(["Down"] * 5))
    image = program.wait_for_picture(lambda image: surface_pixel(image, 157, 108) == GREY, what="the last segment")
    for x in range(147, 156):  # the horizontal run at y 103
        column = [surface_pixel(image, x, y) for y in range(100, 107)]
        assert column.count(GREY) == 2, (x, column)
    for y in range(105, 109):  # the vertical run at x 157
        row = [surface_pixel(image, x, y) for x in range(154, 161)]
        assert row.count(GREY) == 2, (y, row)
    assert surface_pixel(image, 147, 120) == SILVER


@pytest.mark.parametrize("where, button", [((25, 150), 1), ((25, 150), 2), ((25, 150), 3), ((1, 1), 1),
                                           ((380, 310), 1)],
                         ids=["left strip", "left strip, middle button", "left strip, right button", "margin",
                              "rim"])
def test_a_press_on_the_frame_drags_the_window_by_the_drag_distance(program, where, button):
    start_position = program.position()
    program.drag(where, steps=8, button=button)
    moved = (start_position[0] + 40, start_position[1] + 32)
    wait_until(lambda: program.position() == moved, what="the dragged position")
    holds(lambda: program.position() == moved, what="the window stays where the drag left it")
    assert program.menu_window() is None


def not_following(program):
    """True when the window stays put while the pointer moves with no button held."""
    before = program.position()
    program.desktop.xdotool("mousemove_relative", "--", 31, 23)
    time.sleep(0.5)
    return program.position() == before


def drag_steps(button, steps=4, step=(10, 8)):
    return ["mousedown", button, *[a for _ in range(steps) for a in ("mousemove_relative", "--", *step)],
            "mouseup", button]


# Input that waits in the queue of a busy program, each drag 40 x 32: what the
# window must end with, relative to where it began.
WAITING_INPUT = {
    "a drag": (drag_steps(1), (40, 32)),
    "a drag with the right button": (drag_steps(3), (40, 32)),
    "a click, then a drag": (["click", 1, *drag_steps(1)], (40, 32)),
    "a double-click, then a drag": (["click", "--repeat", 2, "--delay", 0, 1, *drag_steps(1)], (40, 32)),
    "a drag, a right click meanwhile": (["mousedown", 1, "mousemove_relative", "--", 20, 16, "click", 3,
                                         "mousemove_relative", "--", 20, 16, "mouseup", 1], (40, 32)),
    "a double-click, then a right click": (["click", "--repeat", 2, "--delay", 0, 1, "click", 3], (0, 0)),
}


@desktop_only
@pytest.mark.parametrize("input, moved", WAITING_INPUT.values(), ids=WAITING_INPUT.keys())
def test_input_waiting_behind_a_busy_program_drags_by_each_drag_and_ends_at_the_release(program, input, moved):
    start_position = program.position()
    program.move_pointer(25, 150)
    with program.frozen():
        program.desktop.xdotool(*input)
    target = (start_position[0] + moved[0], start_position[1] + moved[1])
    wait_until(lambda: program.position() == target, what=f"the window at {target}")
    assert not_following(program), "the window follows the pointer after the release"
    assert program.position() == target


def test_a_release_while_the_menu_is_open_ends_the_drag_its_press_began(program):
    start_position = program.position()
    menu_button, frame = program.point(*MENU_BUTTON), program.point(25, 150)
    program.keys("F1")
    wait_until(lambda: program.position() != start_position, interval=0.005, what="the shake under way")
    # A shake's wait takes the click on the Menu button and the press on the
    # frame together: the menu opens first, and the release comes while it is open.
    with program.frozen():
        program.desktop.xdotool("mousemove", *menu_button, "click", 1, "mousemove", *frame, "mousedown", 1)
    time.sleep(0.5)  # the program takes what waited in its queue
    program.desktop.xdotool("mouseup", 1)
    time.sleep(0.2)
    program.keys("Escape")
    # The shake goes on after the drag and puts the window back.
    wait_until(lambda: program.positions_until_home(start_position)[-1] == start_position,
               what="the window back where the shake began")
    assert not_following(program), "the window follows the pointer after the release"
    assert program.position() == start_position


@pytest.mark.parametrize("button", [1, 3], ids=["left", "right"])
def test_a_press_on_the_frame_that_closes_the_menu_starts_no_drag(program, button):
    start_position = program.position()
    program.open_menu()
    program.move_pointer(25, 150)
    # Released far off the window: no release reaches it when the menu held the pointer at the press.
    program.desktop.xdotool("mousedown", button, "sleep", 0.3, "mousemove_relative", "--", 300, 200,
                            "mouseup", button)
    wait_until(lambda: program.menu_window() is None, what="the menu to close")
    time.sleep(0.3)
    program.move_pointer(30, 150)
    assert not_following(program), "the window follows the pointer"
    assert program.position() == start_position


def test_a_press_on_the_screen_does_not_drag(program):
    start_position = program.position()
    program.drag((200, 150), steps=6)
    holds(lambda: program.position() == start_position, what="the window stays in place")
    assert program.menu_window() is None


def test_a_release_over_the_menu_button_opens_the_menu_there_and_exit_ends_with_zero(program):
    program.click(180, 285)
    menu = wait_until(program.menu_window, what="the command menu")
    x, y, width, height = program.geometry_of(menu)
    assert (x, y) == program.point(180, 285)
    assert height > 6 * 10, "six items"
    program.keys(*(["Down"] * (EXIT + 1)), "Return")
    assert program.wait_exit() == 0


def test_choosing_exit_with_the_mouse_ends_with_zero(program):
    x, y, width, height = program.geometry_of(program.open_menu())
    # The six lines share the menu's height; Exit is the last.
    program.desktop.xdotool("mousemove", x + width // 2, y + height - height // 12)
    program.desktop.xdotool("click", 1)
    assert program.wait_exit() == 0


def test_the_right_button_opens_the_menu_and_chooses_in_it(program):
    program.click(*MENU_BUTTON, button=3)
    x, y, width, height = program.geometry_of(wait_until(program.menu_window, what="the command menu"))
    # "Tutorial #1" is the fourth of six lines of equal height.
    program.desktop.xdotool("mousemove", x + width // 3, y + height * 7 // 12)
    time.sleep(0.2)
    program.desktop.xdotool("click", 3)
    wait_until(lambda: program.menu_window() is None, what="the menu to close")
    picture = list(Image.open(RESOURCES / "ImgDemo1.bmp").convert("RGB").getdata())

    def screen(image):
        return list(image.crop((*SURFACE, SURFACE[0] + SURFACE_SIZE[0], SURFACE[1] + SURFACE_SIZE[1])).getdata())

    # The drill's top line drawn, then the whole screen compared.
    shown = program.wait_for_picture(lambda image: surface_pixel(image, 144, 41) != SILVER, what="the tutorial")
    assert screen(shown) == picture, "the drill bit, exactly"


def test_esc_closes_the_menu_and_chooses_nothing(program):
    program.open_menu()
    program.keys("Escape")
    wait_until(lambda: program.menu_window() is None, what="the menu to close")
    holds(lambda: program.proc.poll() is None, what="the program runs on")
    assert surface_pixel(program.window_pixels(), 147, 103) == SILVER


@pytest.fixture
def twm_desktop():
    """A desktop under twm, whose focus follows the pointer into any window, the menu's among them."""
    with Desktop(window_manager="twm") as d:
        yield d


@linux_only
def test_under_twm_every_click_on_the_menu_button_opens_a_menu_that_stays(twm_desktop):
    with start(twm_desktop, executable()) as program:
        for attempt in range(8):
            menu = program.open_menu()
            # twm moves the focus as the menu appears; Qt closed the menu at once then.
            holds(lambda: program.menu_window() == menu, seconds=0.5,
                  what=f"the menu open (click {attempt + 1})")
            program.keys("Escape")
            wait_until(lambda: program.menu_window() is None, what="the menu to close")
        program.choose(TUTORIAL1)
        program.wait_for_picture(lambda image: surface_pixel(image, 144, 41) != SILVER, what="the tutorial")


def test_clear_shakes_the_window_puts_it_back_and_wipes_the_screen(program):
    program.keys(*(["Right"] * 15))
    program.wait_for_picture(lambda image: surface_pixel(image, 161, 103) == GREY, what="the line")
    start_position = program.position()
    program.choose(CLEAR)
    # A picture of a moving window is cut from the wrong place: look once it stands still.
    seen = program.positions_until_home(start_position)
    # The clear comes last, after the restore.
    program.wait_for_picture(lambda image: all(surface_pixel(image, x, 103) == SILVER for x in range(140, 170)),
                             what="the line wiped")
    assert program.position() == start_position
    left, top = start_position
    assert any(x < left and y < top for x, y in seen), "the window jolted up and left"
    assert all(0 <= left - x <= 6 and 0 <= top - y <= 6 for x, y in seen)


def test_clear_after_a_drag_during_its_shake_still_restores_the_start(program):
    start_position = program.position()
    program.choose(CLEAR)
    program.drag((25, 150), steps=4)  # moves the window while the shake runs
    wait_until(lambda: program.position() == start_position, what="the window back where the shake began")
    holds(lambda: program.position() == start_position, seconds=1.0, what="the window stays home")


@wine64_clipboard_fault
def test_copy_puts_the_whole_window_on_the_clipboard(program):
    program.keys(*(["Up"] * 20), *(["Left"] * 30))
    program.choose(COPY)
    program.desktop.xdotool("mousemove", 0, 0)
    pasted = program.desktop.clipboard_picture()
    assert pasted.size == (401, 328)
    shown = program.window_pixels()
    assert list(pasted.getdata()) == list(shown.getdata())
    assert [surface_pixel(pasted, 130, y) for y in range(80, 86)].count(GREY) == 2, "the drawn line is in it"
    assert pasted.getpixel((1, 1)) == BLACK


def test_f1_writes_the_clues_on_a_wiped_screen(program):
    program.keys(*(["Down"] * 10))
    start_position = program.position()
    program.keys("F1")
    # The clues come last, after the restore and the wipe.
    image = program.wait_for_picture(lambda image: surface_pixel(image, 147, 108) == SILVER and
                                     second_clue_written(image), what="the clues")
    assert program.position() == start_position
    first = {surface_pixel(image, x, y) for x in range(5, 60) for y in range(5, 21)}
    second = {surface_pixel(image, x, y) for x in range(5, 90) for y in range(35, 51)}
    assert first == {SILVER, BLACK} and second == {SILVER, BLACK}, "black clue text on silver"
    assert {surface_pixel(image, x, y) for x in range(100, 290) for y in range(60, 200)} == {SILVER}


def locale_installed(name):
    charmap = subprocess.run(["locale", "charmap"], env=dict(os.environ, LC_ALL=name), capture_output=True, text=True)
    return charmap.stdout.strip() == "UTF-8"


# Desktops whose C library upper-cases "i" to "İ": the program's own names
# (its classes, resources, properties, keys) keep ASCII rules there.
TURKIC_DESKTOPS = {"LANG=tr_TR.UTF-8": {"LANG": "tr_TR.UTF-8"},
                   "LC_CTYPE=tr_TR.UTF-8": {"LC_CTYPE": "tr_TR.UTF-8"},
                   "LANG=az_AZ.UTF-8": {"LANG": "az_AZ.UTF-8"}}


@desktop_only
@pytest.mark.parametrize("variables", TURKIC_DESKTOPS.values(), ids=TURKIC_DESKTOPS.keys())
def test_on_a_turkic_desktop_it_starts_draws_helps_from_the_menu_and_quits_with_zero(launch, variables):
    name = next(iter(variables.values()))
    assert locale_installed(name), f"the locale {name} is missing: scripts/lib.sh ensure_locales makes it"
    program = launch(env={"LC_ALL": None, "LANGUAGE": None, **variables})
    program.keys(*(["Right"] * 10))
    program.wait_for_picture(lambda image: surface_pixel(image, 156, 103) == GREY, what="the line")
    program.choose(HELP)
    program.wait_for_picture(lambda image: surface_pixel(image, 152, 103) == SILVER and second_clue_written(image),
                             what="the clues on the wiped screen")
    program.keys("alt+F4")
    assert program.wait_exit() == 0, program.errors()


@desktop_only
def test_alt_f4_ends_the_program_with_zero(program):
    program.keys("alt+F4")
    assert program.wait_exit() == 0


@desktop_only
def test_closing_from_the_task_bar_ends_the_program_with_zero(program):
    # The window manager's close of the window that carries the task bar button.
    assert program.desktop.xdotool("getwindowname", program.title_window()).strip() == "Zorvanta"
    program.desktop.run(["wmctrl", "-i", "-c", program.title_window()])
    assert program.wait_exit() == 0


@linux_only
@pytest.mark.accessibility_bus
@pytest.mark.parametrize("close", ["exit", "window manager"])
def test_quitting_with_the_accessibility_bus_on_ends_with_zero(program, close):
    # Qt's accessibility then lives in the application object, which must go
    # before Qt's own globals do: before main returns.
    if close == "exit":
        program.choose(EXIT)
    else:
        program.desktop.run(["wmctrl", "-i", "-c", program.window])
    assert program.wait_exit() == 0, program.errors()


@desktop_only
def test_the_title_comes_from_the_executables_name(desktop, launch, tmp_path):
    renamed = tmp_path / ("MY.TOY.EXE" if executable().suffix else "MY.TOY")
    shutil.copy(executable(), renamed)
    program = launch(renamed)
    assert desktop.xdotool("getwindowname", program.title_window()).strip() == "My"


@linux_only
def test_without_a_display_the_program_says_so():
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    result = subprocess.run([str(BUILD / "Zorvanta")], env=env, capture_output=True, text=True, timeout=20)
    assert result.returncode == 1
    assert "needs a graphical display" in result.stderr


@wine_only
def test_without_a_display_the_windows_program_ends_with_one_and_says_why_on_stderr(desktop):
    # No window, not even the error box, can be made: the box's text goes to stderr.
    env = {k: v for k, v in desktop.env.items() if k != "DISPLAY"}
    result = subprocess.run(["wine", str(executable())], env=env, cwd=executable().parent, capture_output=True,
                            text=True, timeout=60)
    assert result.returncode == 1, result.stderr
    assert "Zorvanta: Error creating window.\n" in result.stderr
    assert "terminate called" not in result.stderr


@desktop_only  # a window manager fitting the window to the screen
def test_on_a_screen_smaller_than_the_window_it_keeps_its_size(small_desktop):
    with start(small_desktop, executable()) as program:
        # Clamped to the corner; the screen shows the window's own top-left part.
        screen = small_desktop.screenshot()
        for name, point, colour in frame_samples():
            if point[0] < SMALL_SCREEN[0] and point[1] < SMALL_SCREEN[1]:
                assert screen.getpixel(point) == colour, (name, point)
        program.drag((25, 150), steps=8)
        wait_until(lambda: program.geometry() == (40, 32, *WINDOW_SIZE), what="the whole window, dragged")
        assert surface_pixel(program.window_pixels(), 200, 150) == SILVER, "the screen past the old edge"


@wine_only
def test_a_window_manager_restart_during_a_drag_leaves_the_menu_working(program):
    start_position = program.position()
    program.press_and_move((25, 150), steps=5)
    program.desktop.restart_window_manager()
    program.desktop.xdotool("mouseup", 1)
    wait_until(lambda: program.position() != start_position, what="the drag, begun before the window manager went")
    # The menu opens where the pointer is, so the program knows where its window is.
    menu = program.open_menu()
    assert program.geometry_of(menu)[:2] == program.point(*MENU_BUTTON)
    program.keys(*(["Down"] * (TUTORIAL1 + 1)), "Return")
    program.wait_for_picture(lambda image: surface_pixel(image, 144, 41) != SILVER, what="the tutorial")


@wine_only
@pytest.mark.parametrize("button", [1, 2, 3], ids=["left", "middle", "right"])
def test_a_press_and_release_within_2_ms_on_the_frame_leaves_the_window_still(program, button):
    start_position = program.position()
    for attempt in range(3):  # the release races the start of the drag: several tries
        program.move_pointer(25, 150)
        program.desktop.xdotool("mousedown", button, "sleep", 0.002, "mouseup", button)
        time.sleep(0.3)
        program.desktop.xdotool("mousemove_relative", "--", 40, 30)
        time.sleep(0.4)
        assert program.position() == start_position, f"the window follows the pointer (try {attempt + 1})"
    assert program.menu_window() is None


def nested_shakes(program):
    home = program.position()
    program.choose(CLEAR)
    wait_until(lambda: program.position() != home, interval=0.005, what="the Clear shake under way")
    program.keys("F1")  # a Help shake inside the Clear shake


# Each shake, and how far up-left it may take the window: a shake inside a
# shake jolts around the place where the outer one had put the window.
SHAKES = {"clear": (lambda program: program.choose(CLEAR), 6), "help": (lambda program: program.keys("F1"), 6),
          "nested": (nested_shakes, 12)}


@pytest.mark.parametrize("shake, reach", SHAKES.values(), ids=SHAKES.keys())
def test_under_a_busy_x_server_every_jolt_stays_within_its_reach_up_left(program, shake, reach):
    # Late answers of a busy server to earlier moves must never become the
    # place the next jolt starts from.
    left, top = program.position()
    with program.desktop.busy():
        shake(program)
        seen = program.positions_until_home((left, top))
    assert any(x < left and y < top for x, y in seen), "the window shook"
    assert [(x, y) for x, y in seen if not (0 <= left - x <= reach and 0 <= top - y <= reach)] == []
    assert program.position() == (left, top)

"""The real program on a real X desktop."""

import os
import subprocess
import time

import pytest
from PIL import Image

from conftest import BUILD, RESOURCES
from desktop import SCREEN, wait_until

SILVER = (192, 192, 192)
GREY = (128, 128, 128)
BLACK = (0, 0, 0)
SURFACE = (53, 53)  # the sketch surface's top-left in the window


def surface_pixel(image, x, y):
    return image.getpixel((SURFACE[0] + x, SURFACE[1] + y))


def test_starts_centred_black_edged_with_a_silver_screen(program):
    assert program.position() == ((SCREEN[0] - 401) // 2, (SCREEN[1] - 328) // 2) == (311, 220)
    image = program.window_pixels()
    for corner in [(0, 0), (400, 0), (0, 327), (400, 327), (2, 150), (200, 326)]:
        assert image.getpixel(corner) == BLACK, corner
    for x, y in [(0, 0), (294, 206), (147, 103), (10, 190)]:
        assert surface_pixel(image, x, y) == SILVER


def test_arrow_keys_draw_a_grey_line_from_the_centre(program):
    program.keys(*(["Right"] * 10), *(["Down"] * 5))
    time.sleep(0.3)
    image = program.window_pixels()
    for x in range(147, 156):
        column = [surface_pixel(image, x, y) for y in range(100, 107)]
        assert column.count(GREY) == 2, (x, column)
    for y in range(105, 109):
        row = [surface_pixel(image, x, y) for x in range(154, 161)]
        assert row.count(GREY) == 2, (y, row)
    assert surface_pixel(image, 147, 120) == SILVER


def frame_pictures():
    """The frame pictures as the window shows them: (picture, left, top)."""
    return [(Image.open(RESOURCES / f"{name}.bmp").convert("RGB"), left, top)
            for name, left, top in [("ImgTop", 3, 3), ("ImgLeft", 3, 53), ("ImgBottom", 3, 260),
                                    ("ImgRight", 348, 53), ("ImgMenu", 170, 279)]]


def test_the_frame_shows_its_pictures_at_their_places(program):
    image = program.window_pixels()
    for picture, left, top in frame_pictures():
        w, h = picture.size
        for fx, fy in [(0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1), (w // 2, h // 2), (w // 3, h // 4)]:
            if picture.size != (61, 23) and 170 <= left + fx <= 230 and 279 <= top + fy <= 301:
                continue  # the Menu button lies over the bottom strip here
            assert image.getpixel((left + fx, top + fy)) == picture.getpixel((fx, fy)), (left, top, fx, fy)


@pytest.mark.parametrize("button", [1, 2, 3])
def test_a_press_on_the_frame_drags_the_window(program, button):
    start = program.position()
    program.drag((25, 150), 8, button=button)
    wait_until(lambda: program.position() == (start[0] + 40, start[1] + 32), what="the dragged position")
    assert program.menu_window() is None


def test_a_press_on_the_screen_does_not_drag(program):
    start = program.position()
    program.move_pointer(200, 150)
    program.desktop.xdotool("mousedown", 1)
    program.desktop.xdotool("mousemove_relative", "--", 30, 20)
    program.desktop.xdotool("mouseup", 1)
    time.sleep(0.3)
    assert program.position() == start
    assert program.menu_window() is None


def test_the_menu_opens_at_the_release_point_and_exit_ends_with_zero(program):
    program.click(180, 285)
    menu = wait_until(program.menu_window, what="the command menu")
    menu_x, menu_y, width, height = program.geometry_of(menu)
    assert (menu_x, menu_y) == program.point(180, 285)
    assert height > 6 * 10, "six items"
    program.keys("Up", "Return")  # the last item
    assert program.wait_exit() == 0


def test_right_click_on_the_menu_button_opens_the_menu(program):
    program.click(200, 290, button=3)
    wait_until(program.menu_window, what="the command menu")
    program.keys("Escape")
    wait_until(lambda: program.menu_window() is None, what="the menu to close")
    assert program.proc.poll() is None


def test_either_mouse_button_chooses_a_menu_item(program):
    menu = program.open_menu()
    menu_x, menu_y, width, height = program.geometry_of(menu)
    # "Tutorial #1" is the fourth of six lines of equal height.
    program.desktop.xdotool("mousemove", menu_x + width // 3, menu_y + height * 7 // 12)
    time.sleep(0.2)
    program.desktop.xdotool("click", 3)
    wait_until(lambda: program.menu_window() is None, what="the menu to close")
    time.sleep(0.3)
    tutorial = Image.open(RESOURCES / "ImgDemo1.bmp").convert("RGB")
    image = program.window_pixels()
    assert [surface_pixel(image, x, y) for x, y in [(144, 100), (130, 60), (0, 0)]] == \
        [tutorial.getpixel((x, y)) for x, y in [(144, 100), (130, 60), (0, 0)]]
    assert sum(surface_pixel(image, x, 120) != SILVER for x in range(100, 190)) >= 2, "the drill's outline"


def test_copy_puts_the_whole_window_on_the_clipboard(program):
    program.keys(*(["Up"] * 20), *(["Left"] * 30))
    program.choose(1)  # Copy
    program.desktop.xdotool("mousemove", 0, 0)
    wait_until(lambda: "image/png" in program.desktop.clipboard_targets(), what="an image on the clipboard")
    pasted = program.desktop.clipboard_image()
    assert pasted.size == (401, 328)
    shown = program.window_pixels()
    assert list(pasted.getdata()) == list(shown.getdata())
    assert [surface_pixel(pasted, 130, y) for y in range(80, 86)].count(GREY) == 2, "the drawn line is in it"


def test_clear_shakes_the_window_and_puts_it_back_with_the_screen_wiped(program):
    program.keys(*(["Right"] * 15))
    start = program.position()
    program.choose(2)  # Clear
    seen = set()
    deadline = time.monotonic() + 0.4
    while time.monotonic() < deadline:
        seen.add(program.position())
    wait_until(lambda: program.position() == start, what="the window back at its place")
    time.sleep(0.8)
    assert program.position() == start
    assert any(x < start[0] and y < start[1] for x, y in seen), "the window jolted up and left"
    assert all(x <= start[0] and y <= start[1] and start[0] - x <= 6 for x, y in seen)
    image = program.window_pixels()
    assert all(surface_pixel(image, x, 103) == SILVER for x in range(140, 170))


def test_f1_writes_the_clues_on_a_wiped_screen(program):
    program.keys(*(["Down"] * 10))
    start = program.position()
    program.keys("F1")
    time.sleep(1.5)
    assert program.position() == start
    image = program.window_pixels()
    clue = [surface_pixel(image, x, y) for x in range(5, 60) for y in range(5, 21)]
    second = [surface_pixel(image, x, y) for x in range(5, 90) for y in range(35, 51)]
    assert set(clue) == {SILVER, BLACK} and set(second) == {SILVER, BLACK}
    assert surface_pixel(image, 147, 108) == SILVER, "the drawing is gone"


def test_alt_f4_ends_the_program_with_zero(program):
    program.keys("alt+F4")
    assert program.wait_exit() == 0


def test_the_window_managers_close_ends_the_program_with_zero(program):
    program.desktop.run(["wmctrl", "-i", "-c", program.window])
    assert program.wait_exit() == 0


def test_without_a_display_the_program_says_so():
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    result = subprocess.run([str(BUILD / "Zorvanta")], env=env, capture_output=True, text=True, timeout=20)
    assert result.returncode == 1
    assert "needs a graphical display" in result.stderr

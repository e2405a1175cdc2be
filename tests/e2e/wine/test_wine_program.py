"""Zorvanta.exe under Wine on a real X desktop: what a user sees and does."""

import pathlib
import time

import pytest
from PIL import Image

from .conftest import EXE
from .winedesktop import RESOURCES, SCREEN, WineProgram, wait_until

SILVER = (192, 192, 192)
GREY = (128, 128, 128)
BLACK = (0, 0, 0)
SURFACE = (53, 53)  # the sketch surface's top-left in the window
HELP, COPY, CLEAR, TUTORIAL1, TUTORIAL2, EXIT = range(6)


def surface_pixel(image, x, y):
    return image.getpixel((SURFACE[0] + x, SURFACE[1] + y))


def test_starts_centred_with_the_frame_and_a_silver_screen(zorvanta):
    assert zorvanta.geometry() == ((SCREEN[0] - 401) // 2, (SCREEN[1] - 328) // 2, 401, 328) == (311, 220, 401, 328)
    image = zorvanta.window_pixels()
    for corner in [(0, 0), (400, 0), (0, 327), (400, 327), (2, 150), (200, 326)]:
        assert image.getpixel(corner) == BLACK, corner
    for x, y in [(0, 0), (294, 206), (147, 103), (10, 190)]:
        assert surface_pixel(image, x, y) == SILVER, (x, y)
    for name, left, top in [("ImgTop", 3, 3), ("ImgLeft", 3, 53), ("ImgRight", 348, 53), ("ImgMenu", 170, 279)]:
        picture = Image.open(RESOURCES / f"{name}.bmp").convert("RGB")
        w, h = picture.size
        for fx, fy in [(0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1), (w // 2, h // 2), (w // 3, h // 4)]:
            assert image.getpixel((left + fx, top + fy)) == picture.getpixel((fx, fy)), (name, fx, fy)


def test_arrow_keys_draw_a_grey_two_pixel_line_from_the_centre(zorvanta):
    zorvanta.keys(*(["Right"] * 10), *(["Down"] * 5))
    time.sleep(0.3)
    image = zorvanta.window_pixels()
    for x in range(147, 156):  # the horizontal run at y 103
        column = [surface_pixel(image, x, y) for y in range(100, 107)]
        assert column.count(GREY) == 2, (x, column)
    for y in range(105, 109):  # the vertical run at x 157
        row = [surface_pixel(image, x, y) for x in range(154, 161)]
        assert row.count(GREY) == 2, (y, row)
    assert surface_pixel(image, 147, 120) == SILVER
    assert set(image.getdata()) >= {GREY, SILVER}


@pytest.mark.parametrize("where", [(25, 150), (1, 1), (380, 310)], ids=["left strip", "margin", "rim"])
def test_a_press_on_the_frame_drags_the_window_by_the_drag_distance(zorvanta, where):
    start = zorvanta.position()
    zorvanta.drag(where, steps=8)
    wait_until(lambda: zorvanta.position() == (start[0] + 40, start[1] + 32), what="the dragged position")
    time.sleep(0.3)
    assert zorvanta.position() == (start[0] + 40, start[1] + 32)
    assert zorvanta.menu_window() is None


def test_a_press_on_the_screen_does_not_drag(zorvanta):
    start = zorvanta.position()
    zorvanta.drag((200, 150), steps=6)
    time.sleep(0.3)
    assert zorvanta.position() == start
    assert zorvanta.menu_window() is None


def test_a_release_over_the_menu_button_opens_the_menu_there_and_exit_ends_with_zero(zorvanta):
    zorvanta.click(180, 285)
    menu = wait_until(zorvanta.menu_window, what="the command menu")
    x, y, width, height = zorvanta.geometry_of(menu)
    assert (x, y) == zorvanta.point(180, 285)
    assert height > 6 * 10, "six items"
    zorvanta.keys(*(["Down"] * (EXIT + 1)), "Return")
    assert zorvanta.wait_exit() == 0


def test_choosing_exit_with_the_mouse_ends_with_zero(zorvanta):
    zorvanta.click(*zorvanta.MENU_BUTTON)
    menu = wait_until(zorvanta.menu_window, what="the command menu")
    x, y, width, height = zorvanta.geometry_of(menu)
    # The six lines share the menu's height; Exit is the last.
    zorvanta.desktop.xdotool("mousemove", x + width // 2, y + height - height // 12)
    zorvanta.desktop.xdotool("click", 1)
    assert zorvanta.wait_exit() == 0


def test_clear_shakes_the_window_puts_it_back_and_wipes_the_screen(zorvanta):
    zorvanta.keys(*(["Right"] * 15))
    start = zorvanta.position()
    zorvanta.choose(CLEAR)
    seen = set()
    deadline = time.monotonic() + 0.4
    while time.monotonic() < deadline:
        seen.add(zorvanta.position())
    wait_until(lambda: zorvanta.position() == start, what="the window back at its place")
    time.sleep(1.0)
    assert zorvanta.position() == start
    assert any(x < start[0] and y < start[1] for x, y in seen), "the window jolted up and left"
    assert all(0 <= start[0] - x <= 6 and 0 <= start[1] - y <= 6 for x, y in seen)
    image = zorvanta.window_pixels()
    assert all(surface_pixel(image, x, 103) == SILVER for x in range(140, 170)), "the line is wiped"


def test_clear_after_a_drag_during_its_shake_still_restores_the_start(zorvanta):
    start = zorvanta.position()
    zorvanta.choose(CLEAR)
    zorvanta.drag((25, 150), steps=4)  # moves the window while the shake runs
    wait_until(lambda: zorvanta.position() == start, what="the window back where the shake began")
    time.sleep(1.0)
    assert zorvanta.position() == start


def test_copy_puts_the_whole_window_on_the_x_clipboard(zorvanta):
    zorvanta.keys(*(["Up"] * 20), *(["Left"] * 30))
    zorvanta.choose(COPY)
    zorvanta.desktop.xdotool("mousemove", 0, 0)
    targets = wait_until(lambda: [t for t in zorvanta.desktop.clipboard_targets() if t.startswith("image/")],
                         what="an image on the X clipboard")
    pasted = zorvanta.desktop.clipboard_image("image/png" if "image/png" in targets else targets[0])
    assert pasted.size == (401, 328)
    shown = zorvanta.window_pixels()
    assert list(pasted.getdata()) == list(shown.getdata())
    assert [surface_pixel(pasted, 130, y) for y in range(80, 86)].count(GREY) == 2, "the drawn line is in it"
    assert pasted.getpixel((1, 1)) == BLACK


def test_f1_writes_the_clues_on_a_wiped_screen(zorvanta):
    zorvanta.keys(*(["Down"] * 10))
    start = zorvanta.position()
    zorvanta.keys("F1")
    wait_until(lambda: surface_pixel(zorvanta.window_pixels(), 147, 108) == SILVER, what="the wipe")
    time.sleep(1.0)
    assert zorvanta.position() == start
    image = zorvanta.window_pixels()
    first = {surface_pixel(image, x, y) for x in range(5, 60) for y in range(5, 21)}
    second = {surface_pixel(image, x, y) for x in range(5, 90) for y in range(35, 51)}
    assert first == {SILVER, BLACK} and second == {SILVER, BLACK}, "black clue text on silver"
    assert {surface_pixel(image, x, y) for x in range(100, 290) for y in range(60, 200)} == {SILVER}


def test_tutorial_one_shows_the_drill_bit_picture(zorvanta):
    zorvanta.choose(TUTORIAL1)
    time.sleep(0.3)
    image = zorvanta.window_pixels()
    picture = Image.open(RESOURCES / "ImgDemo1.bmp").convert("RGB")
    shown = image.crop((SURFACE[0], SURFACE[1], SURFACE[0] + 295, SURFACE[1] + 207))
    assert list(shown.getdata()) == list(picture.getdata())


def test_alt_f4_ends_the_program_with_zero(zorvanta):
    zorvanta.keys("alt+F4")
    assert zorvanta.wait_exit() == 0


def test_the_application_window_bears_the_title_and_its_close_ends_with_zero(zorvanta):
    # The hidden application window carries the task bar button; closing it
    # there (as the task bar's Close does) closes the main window.
    application = zorvanta.application_window()
    assert zorvanta.desktop.xdotool("getwindowname", application).strip() == "Zorvanta"
    zorvanta.desktop.run(["wmctrl", "-i", "-c", application])
    assert zorvanta.wait_exit() == 0


def test_the_title_comes_from_the_executable_name(wine_desktop, tmp_path):
    renamed = tmp_path / "MY.TOY.EXE"
    renamed.write_bytes(pathlib.Path(EXE).read_bytes())
    program = WineProgram(wine_desktop, renamed)
    try:
        assert wine_desktop.xdotool("getwindowname", program.application_window()).strip() == "My"
    finally:
        program.stop()

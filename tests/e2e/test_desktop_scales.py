"""The desktop programs on desktops of every scale. However a desktop says a
whole-number scale N (for the Linux program Xft.dpi, QT_SCREEN_SCALE_FACTORS,
QT_SCALE_FACTOR, a screen's physical size with QT_USE_PHYSICAL_DPI; for the
Windows program under Wine the prefix's LogPixels), the toy is its own 1x
picture with every pixel shown as an N x N block, and the pointer, the drag,
the shake and the menu work in its own pixels. Of a fractional scale (120 or
144 dpi) the whole part, 1, becomes device pixels and the rest reaches the
layout-scaling rule as logical pixels per inch: the pictures keep their size
and move apart. Every desktop is 1024 x 768 of the toy's own pixels."""

import contextlib
import math
import os
import subprocess
import tempfile
from dataclasses import dataclass

import pytest
from PIL import Image

from conftest import RESOURCES, TARGET, desktop_only, executable, linux_only, wine64_clipboard_fault
from desktop import SCREEN, Desktop, Program, WineDesktop, WineProgram, holds, prepare_prefix, wait_until
from icons import ICON_SIZES, icon_as_drawn, window_icons
from toy import BLACK, CLEAR, COPY, FRAME_PICTURES, GREY, MENU_BUTTON, SILVER, SURFACE, SURFACE_SIZE, WINDOW_SIZE

pytestmark = desktop_only


@dataclass(frozen=True)
class Scale:
    """How a desktop says its scale, and what the toy makes of it."""
    name: str
    device_scale: int  # screen pixels for each pixel of the toy
    ppi: int  # logical pixels per inch left after the device scale
    text_height: int  # what the window font's "0" measures at that ppi: the layout spreads by it / 13
    size: tuple  # the window, in screen pixels
    xft_dpi: int = None
    env: tuple = ()
    physical_dpi: int = None  # the monitor's density, as its size in millimetres tells it
    log_pixels: int = None  # the screen's DPI in the Wine prefix


# Each scale the toy can be shown at, said as most desktops say it.
LINUX_SCALES = [
    Scale("Xft.dpi 96", 1, 96, 13, (401, 328), xft_dpi=96),
    Scale("Xft.dpi 120", 1, 120, 16, (494, 404), xft_dpi=120),
    Scale("Xft.dpi 144", 1, 144, 20, (617, 505), xft_dpi=144),
    Scale("Xft.dpi 192", 2, 96, 13, (802, 656), xft_dpi=192),
    Scale("Xft.dpi 288", 3, 96, 13, (1203, 984), xft_dpi=288),
]
# The other ways of saying 2x: what tells them apart is only how Qt learns the
# scale, so they take the tests of what the scale does to the window.
LINUX_OTHER_WAYS_TO_SAY_2X = [
    Scale("QT_SCREEN_SCALE_FACTORS=2", 2, 96, 13, (802, 656), env=(("QT_SCREEN_SCALE_FACTORS", "2"),)),
    Scale("QT_SCALE_FACTOR=2", 2, 96, 13, (802, 656), env=(("QT_SCALE_FACTOR", "2"),)),
    Scale("192-ppi monitor, QT_USE_PHYSICAL_DPI=1", 2, 96, 13, (802, 656), env=(("QT_USE_PHYSICAL_DPI", "1"),),
          physical_dpi=192),
]
# Wine's "MS Sans Serif" measures its "0" as DejaVu Sans does at each of these.
WINE_SCALES = [
    Scale("LogPixels 96", 1, 96, 13, (401, 328), log_pixels=96),
    Scale("LogPixels 120", 1, 120, 16, (494, 404), log_pixels=120),
    Scale("LogPixels 144", 1, 144, 20, (617, 505), log_pixels=144),
    Scale("LogPixels 192", 2, 96, 13, (802, 656), log_pixels=192),
]
SCALES = WINE_SCALES if TARGET == "wine" else LINUX_SCALES
OTHER_WAYS_TO_SAY_2X = [] if TARGET == "wine" else LINUX_OTHER_WAYS_TO_SAY_2X

TRACE_KEYS = ["Right"] * 20 + ["Down"] * 10
TRACE_END = (20, 10)  # where the keys leave the pen, from the centre
TRACE_BOX = (-10, -10, 30, 20)  # the trace's surroundings, from the centre
CLUE_BOX = (0, 0, 200, 75)  # the clues' corner of the surface


def at_scales(scales):
    """Runs a test once for each of the scales, each on that scale's desktop."""
    return pytest.mark.parametrize("scale", scales, ids=lambda s: s.name, indirect=True, scope="module")


every_scale = at_scales(SCALES)
every_way_of_saying_a_scale = at_scales(SCALES + OTHER_WAYS_TO_SAY_2X)


@pytest.fixture(scope="module")
def scale(request):
    return request.param


@pytest.fixture(scope="module")
def wine_prefix():
    """Under Wine, a new prefix, made once; each scale's desktop has a copy of its own."""
    if TARGET != "wine":
        yield None
        return
    with tempfile.TemporaryDirectory(prefix="zorvanta-wine-scales-") as prefix:
        prepare_prefix(dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all"))
        yield prefix


@contextlib.contextmanager
def desktop_at(scale, wine_prefix):
    """A desktop of that scale; under Wine with a copy of the prefix, as a
    prefix's processes belong to one X display."""
    n = scale.device_scale
    screen = (SCREEN[0] * n, SCREEN[1] * n)
    if TARGET == "wine":
        with tempfile.TemporaryDirectory(prefix="zorvanta-wine-scale-") as prefix:
            subprocess.run(["cp", "-a", f"{wine_prefix}/.", prefix], check=True)
            with WineDesktop(prefix, screen=screen, log_pixels=scale.log_pixels) as desktop:
                yield desktop
        return
    with Desktop(dict(scale.env), screen=screen, xft_dpi=scale.xft_dpi) as desktop:
        if scale.physical_dpi:
            width, height = desktop.screen
            mm = [round(pixels * 25.4 / scale.physical_dpi) for pixels in (width, height)]
            desktop.run(["xrandr", "--setmonitor", "built-in", f"{width}/{mm[0]}x{height}/{mm[1]}+0+0", "screen"])
        yield desktop


def start_toy(desktop, **window):
    kind = WineProgram if TARGET == "wine" else Program
    return kind(desktop, str(executable()), **window)


@pytest.fixture(scope="module")
def scale_desktop(scale, wine_prefix):
    """One desktop of that scale, shared by its tests."""
    with desktop_at(scale, wine_prefix) as desktop:
        yield desktop


@pytest.fixture
def toy(scale, scale_desktop):
    """The program, started afresh on the desktop of that scale."""
    with start_toy(scale_desktop, scale=scale.device_scale, size=scale.size) as program:
        yield program


def own_pixels(image, n, strict=True):
    """The toy's own picture behind a screenshot at n screen pixels for each of
    its pixels; strict, it fails unless every n x n block is one colour."""
    small = image.resize((image.width // n, image.height // n), Image.NEAREST)
    if strict and n > 1:
        blocks = small.resize(image.size, Image.NEAREST)
        if blocks.tobytes() != image.tobytes():
            x, y = first_difference(blocks, image)
            raise AssertionError(f"the {n} x {n} block at ({x - x % n}, {y - y % n}) is not one colour")
    return small


def first_difference(a, b):
    width = a.width
    for i, (p, q) in enumerate(zip(a.getdata(), b.getdata())):
        if p != q:
            return i % width, i // width
    return None


def same_picture(a, b):
    return a.size == b.size and a.tobytes() == b.tobytes()


def assert_same_picture(shown, expected):
    assert shown.size == expected.size
    if not same_picture(shown, expected):
        where = first_difference(shown, expected)
        raise AssertionError(f"at {where}: {shown.getpixel(where)} shown, {expected.getpixel(where)} expected")


class Layout:
    """Where the layout-scaling rule of a desktop puts the toy's parts, in its own pixels."""

    def __init__(self, scale):
        self.text_height = scale.text_height
        self.size = self.at(*WINDOW_SIZE)
        self.surface = self.at(*SURFACE)
        self.surface_box = (*self.surface, *self.at(SURFACE[0] + SURFACE_SIZE[0], SURFACE[1] + SURFACE_SIZE[1]))
        # The pen starts at the middle of the surface, which takes the sketch screen's new size.
        self.centre = ((self.surface_box[2] - self.surface[0]) // 2, (self.surface_box[3] - self.surface[1]) // 2)

    def at(self, x, y):
        """A point of the 96-ppi layout where the rule puts it: times N / 13, rounded."""
        return tuple((2 * v * self.text_height + 13) // 26 for v in (x, y))

    def on_surface(self, x, y):
        return self.surface[0] + x, self.surface[1] + y

    def from_centre(self, dx, dy):
        return self.on_surface(self.centre[0] + dx, self.centre[1] + dy)

    def toy(self):
        """The window as the toy paints it at start: black, the pictures at
        their own size from their moved corners, the surface silver."""
        picture = Image.new("RGB", self.size, BLACK)
        for name, left, top in FRAME_PICTURES:
            picture.paste(Image.open(RESOURCES / f"{name}.bmp").convert("RGB"), self.at(left, top))
            if name == "ImgLeft":
                picture.paste(SILVER, self.surface_box)
        return picture


def around(origin, box):
    x, y = origin
    return x + box[0], y + box[1], x + box[2], y + box[3]


@pytest.fixture(scope="module")
def reference(wine_prefix):
    """What the toy's own pixels show at 1x on a 96-ppi desktop: its trace
    after TRACE_KEYS, and its clues after F1."""
    with desktop_at(SCALES[0], wine_prefix) as desktop, start_toy(desktop) as program:
        plain = Layout(SCALES[0])
        program.keys(*TRACE_KEYS)
        trace = program.wait_for_picture(lambda image: image.getpixel(plain.from_centre(*TRACE_END)) == GREY,
                                         what="the trace")
        program.keys("F1")
        clues = program.wait_for_picture(lambda image: clues_written(image, plain), what="the clues")
        return {"trace": trace.crop(around(plain.from_centre(0, 0), TRACE_BOX)),
                "clues": clues.crop(around(plain.surface, CLUE_BOX))}


def clues_written(image, layout):
    """Both clue lines written, and the surface's left edge silver: a picture
    taken while the window jolts shows the window's black there."""
    edge = image.crop(around(layout.surface, (0, 0, 4, CLUE_BOX[3])))
    return set(edge.getdata()) == {SILVER} and all(
        BLACK in image.crop(around(layout.on_surface(5, top), (0, 0, 100, 20))).getdata() for top in (5, 35))


@every_way_of_saying_a_scale
def test_the_window_is_the_toys_own_picture_n_times_and_centred(toy, scale):
    n, layout = scale.device_scale, Layout(scale)
    assert toy.geometry()[2:] == scale.size == tuple(n * v for v in layout.size)
    # Centred on the screen in the toy's own pixels.
    assert toy.position() == tuple(n * ((screen - window) // 2) for screen, window in zip(SCREEN, layout.size))
    assert_same_picture(own_pixels(toy.window_pixels(), n), layout.toy())


@every_scale
def test_20_right_and_10_down_draw_the_trace_at_its_device_pixels(toy, scale, reference):
    n, layout = scale.device_scale, Layout(scale)
    toy.keys(*TRACE_KEYS)
    end = layout.from_centre(*TRACE_END)
    shown = toy.wait_for_picture(lambda image: own_pixels(image, n, strict=False).getpixel(end) == GREY,
                                 what="the trace")
    expected = layout.toy()
    expected.paste(reference["trace"], around(layout.from_centre(0, 0), TRACE_BOX)[:2])
    assert_same_picture(own_pixels(shown, n), expected)


@every_way_of_saying_a_scale
def test_a_drag_moves_the_window_by_exactly_the_drag(toy, scale):
    n = scale.device_scale
    # The window stands on whole pixels of its own: at 3x the drag nearest (100, 80).
    dx, dy = (round(100 / n) * n, round(80 / n) * n)
    steps = math.gcd(dx, dy)
    start = toy.position()
    toy.drag(Layout(scale).at(25, 150), steps=steps, step=(dx // steps, dy // steps))  # on the left strip
    moved = (start[0] + dx, start[1] + dy)
    wait_until(lambda: toy.position() == moved, what="the dragged position")
    holds(lambda: toy.position() == moved, what="the window stays where the drag left it")


@every_scale
def test_clear_opens_at_the_click_shakes_in_whole_pixels_and_comes_home(toy, scale):
    n, layout = scale.device_scale, Layout(scale)
    toy.keys(*(["Right"] * 15))
    toy.wait_for_picture(lambda image: own_pixels(image, n, strict=False).getpixel(layout.from_centre(15, 0)) == GREY,
                         what="the line")
    home = toy.position()
    button = layout.at(*MENU_BUTTON)
    menu = toy.open_menu(at=button)
    assert toy.geometry_of(menu)[:2] == toy.point(*button), "the menu opens where the button was released"
    toy.keys(*(["Down"] * (CLEAR + 1)), "Return")
    seen = toy.positions_until_home(home, still=0.3)
    wiped = layout.toy()
    toy.wait_for_picture(lambda image: same_picture(own_pixels(image, n, strict=False), wiped),
                         what="the screen wiped")
    assert toy.position() == home
    jolts = {(home[0] - x, home[1] - y) for x, y in seen}
    assert len(jolts) > 1, "the window jolted"
    assert all(0 <= d <= 6 * n and d % n == 0 for jolt in jolts for d in jolt), sorted(jolts)


@every_scale
def test_f1_writes_sharp_clues_sized_by_the_logical_ppi(toy, scale, reference):
    n, layout = scale.device_scale, Layout(scale)
    toy.keys("F1")
    shown = own_pixels(toy.wait_for_picture(lambda image: clues_written(own_pixels(image, n, strict=False), layout),
                                            what="the clues"), n)
    surface = shown.crop(layout.surface_box)
    assert set(surface.getdata()) == {SILVER, BLACK}, "the text colour on silver, nothing between"

    def ink_rows(image, first, last):
        return [y for y in range(first, last) if BLACK in image.crop((0, y, image.width, y + 1)).getdata()]

    plain = ink_rows(reference["clues"], 0, 35)
    line1, line2 = ink_rows(surface, 0, 35), ink_rows(surface, 35, 80)
    # 12 points at the logical ppi; the second line 30 pixels below the first, whatever the size.
    if TARGET == "wine":
        # "MS Sans Serif" is a raster face: the nearest of its drawn sizes, never smaller.
        assert len(plain) <= len(line1) <= len(plain) * scale.ppi / 96 + 1, (line1, plain)
    else:
        assert abs(len(line1) - len(plain) * scale.ppi / 96) <= 1, (line1, plain)
    assert line2[0] - line1[0] == 30
    if scale.ppi == 96:
        assert_same_picture(surface.crop(CLUE_BOX), reference["clues"])


@wine64_clipboard_fault
@every_way_of_saying_a_scale
def test_copy_puts_the_toys_own_picture_on_the_clipboard(toy, scale):
    n, layout = scale.device_scale, Layout(scale)
    toy.keys(*(["Up"] * 20), *(["Left"] * 30))
    toy.choose(COPY, at=layout.at(*MENU_BUTTON))
    pasted = toy.desktop.clipboard_picture()
    assert pasted.size == layout.size
    assert_same_picture(pasted, own_pixels(toy.window_pixels(), n))


@linux_only
@every_scale
def test_the_window_offers_its_icon_at_every_size_as_drawn(toy, scale):
    # The window manager's icon property counts screen pixels: whatever the
    # desktop's scale, each size is the one drawn, not a scaled neighbour.
    icons = wait_until(lambda: window_icons(toy.desktop, toy.window), what="the window's icons")
    assert icons == {(n, n): icon_as_drawn(n) for n in ICON_SIZES}

"""The web program's own behaviours, beside the shared suite (test_program.py):
its pixels against the Linux program's for the same keys, nesting in the
browser's event loop, the page's menu, error box and end. Collected only with
ZORVANTA_E2E_TARGET=web (scripts/test-web.sh)."""

import base64
import contextlib
import io
import json
import math
import os
import pathlib
import re
import shutil
import subprocess
import time
import urllib.parse
import urllib.request

import pytest
from PIL import Image

from browser import Site, browser_on_a_desktop, site_folder
from conftest import BUILD, RESOURCES, executable, start
from desktop import Desktop, Program, holds, wait_until
from toy import (BLACK, CENTRE, CLEAR, COPY, EXIT, FRAME_PICTURES, GREY, HELP, MENU, MENU_BUTTON, MENU_BUTTON_RECT,
                 SILVER, SURFACE, SURFACE_SIZE, TUTORIAL1, TUTORIAL2, WINDOW_SIZE, surface_pixel)

SITE_SOURCE = RESOURCES.parent / "src" / "widgetsets" / "web" / "site"


def surface(image):
    return image.crop((*SURFACE, SURFACE[0] + SURFACE_SIZE[0], SURFACE[1] + SURFACE_SIZE[1]))


def settled_surface(program, last_pen):
    """The sketch surface once the pen's last position is drawn and nothing changes any more."""
    def drawn_and_still():
        first = program.wait_for_picture(lambda image: surface_pixel(image, *last_pen) == GREY, what="the trace")
        time.sleep(0.3)
        second = program.window_pixels()
        return surface(second) if list(surface(first).getdata()) == list(surface(second).getdata()) else None
    return wait_until(drawn_and_still, timeout=30, what="the surface to settle")


@pytest.fixture
def linux_program():
    """The Linux program on a desktop of its own: what the web program's pixels are compared with."""
    desktop = Desktop()
    program = Program(desktop, str(BUILD / "Zorvanta"))
    yield program
    program.stop()
    desktop.close()


def pen_after(keys):
    x, y = CENTRE
    for key in keys:
        x += {"Left": -1, "Right": 1}.get(key, 0)
        y += {"Up": -1, "Down": 1}.get(key, 0)
    return x, y


TRACES = {
    "a square": ["Right"] * 20 + ["Down"] * 20 + ["Left"] * 20 + ["Up"] * 20,
    "a staircase": ["Right", "Down"] * 15,
    "reversals": ["Right"] * 5 + ["Left"] * 10 + ["Up"] * 3 + ["Down"] * 6 + ["Right"] * 2,
}
BEFORE = {"a clean screen": None, "Tutorial #1": TUTORIAL1, "Tutorial #2": TUTORIAL2}


@pytest.mark.parametrize("before", BEFORE.values(), ids=BEFORE.keys())
@pytest.mark.parametrize("keys", TRACES.values(), ids=TRACES.keys())
def test_the_trace_has_the_linux_programs_pixels(program, linux_program, before, keys):
    shown = {}
    for toy in (program, linux_program):
        if before is not None:
            toy.choose(before)
        toy.keys(*keys)
        shown[toy] = settled_surface(toy, pen_after(keys))
    web, linux = list(shown[program].getdata()), list(shown[linux_program].getdata())
    differing = [(i % SURFACE_SIZE[0], i // SURFACE_SIZE[0]) for i, (a, b) in enumerate(zip(web, linux)) if a != b]
    assert not differing, f"{len(differing)} pixels differ, the first at {differing[:5]}"
    assert GREY in web


def test_the_clues_have_the_linux_programs_pixels(program, linux_program):
    shown = {}
    for toy in (program, linux_program):
        toy.keys("F1")
        toy.wait_for_picture(lambda image: BLACK in {
            surface_pixel(image, x, y) for x in range(5, 90) for y in range(35, 51)}, what="the clues")
        time.sleep(0.3)
        shown[toy] = surface(toy.window_pixels())
    assert set(shown[program].getdata()) == {SILVER, BLACK}
    # The glyphs Qt draws, at the pen positions Qt gives them (kerning included).
    assert list(shown[program].getdata()) == list(shown[linux_program].getdata())


def test_a_flood_of_200_keys_loses_none(program):
    keys = ["Right"] * 100 + ["Down"] * 100
    program.keys(*keys, delay=1)
    end = pen_after(keys)
    image = program.wait_for_picture(lambda image: surface_pixel(image, *end) == GREY, what="the last key's segment")
    # A 2-pixel pen: the run along y 102-103 from x 146, then down x 246-247 to y 203.
    assert list(surface(image).getdata()).count(GREY) == 102 * 2 + 102 * 2 - 4
    assert surface_pixel(image, end[0] + 1, end[1]) == SILVER and surface_pixel(image, end[0], end[1] + 1) == SILVER


# Paints of parts of the drawing screen, silver as it is, through the page's
# own paintWindow into its first window (the toy's, id 1), 50 a task, for as
# long as asked: tens of thousands.
# WebKitGTK's canvas on the graphics card ended the page's process within
# seconds of such a stream (as of a held F1).
PAINT_STREAM = """
const [milliseconds, [left, top], [surfaceWidth, surfaceHeight]] = arguments;
const silver = new Uint8ClampedArray(surfaceWidth * surfaceHeight * 4).fill(192);
for (let alpha = 3; alpha < silver.length; alpha += 4) silver[alpha] = 255;
let seed = 1;
const below = (n) => (seed = (seed * 48271) % 2147483647) % n;  // the "minimal standard" generator: exact in doubles
const start = performance.now();
let painted = 0;
return new Promise((resolve) => (function paint() {
  for (let i = 0; i < 50; ++i, ++painted) {
    const width = 1 + below(surfaceWidth), height = 1 + below(surfaceHeight);
    ZorvantaPage.paintWindow(1, silver.subarray(0, width * height * 4), left + below(surfaceWidth + 1 - width),
                             top + below(surfaceHeight + 1 - height), width, height);
  }
  if (performance.now() - start < milliseconds) setTimeout(paint, 0);
  else resolve(painted);
})());"""


def test_a_stream_of_paints_leaves_the_page_running_and_the_toy_drawing(program):
    assert program.driver.execute_script(PAINT_STREAM, 8000, SURFACE, SURFACE_SIZE) > 5000
    program.keys("Right")
    settled_surface(program, pen_after(["Right"]))
    assert not program.errors()


def test_f1_during_clear_shakes_inside_the_shake_and_the_outer_clear_wipes_its_clues(program):
    start_position = program.position()
    program.choose(CLEAR)
    wait_until(lambda: program.position() != start_position, what="the shake")
    program.keys("F1")
    # The inner shake ends with the clues, while the outer one still shakes.
    clues_during_shake = program.wait_for_picture(
        lambda image: BLACK in {surface_pixel(image, x, y) for x in range(5, 90) for y in range(35, 51)},
        what="the clues of the inner Help")
    assert clues_during_shake is not None
    # Then the outer shake ends where it began, and its own clear wipes the clues.
    program.wait_for_picture(lambda image: {surface_pixel(image, x, y) for x in range(5, 90) for y in range(5, 51)}
                             == {SILVER}, what="the outer clear")
    assert program.position() == start_position


def test_a_burst_of_f1_nests_shake_in_shake_and_the_outermost_comes_home(program):
    # Each F1 lands inside the shakes of those before it: 25 shakes deep, each
    # suspended in the browser and resumed, on the program's own stack.
    start_position = program.position()
    program.driver.execute_script(RECORD_MOVES)
    program.keys(*(["F1"] * 25), delay=3)
    wait_until(lambda: program.position() != start_position, what="the shakes")
    assert moves_until_still(program, quiet=1.0, timeout=120) > 25 * 40, "every F1 shook the window"
    assert_home_with_the_last_clues(program, start_position)


def moves_until_still(program, quiet, timeout):
    """Waits until the canvas has not moved for `quiet` seconds, when every
    shake has ended (RECORD_MOVES installed); returns how often it moved."""
    def moves():
        return len(program.driver.execute_script("return canvasPlaces"))

    def still():
        before = moves()
        time.sleep(quiet)
        return moves() == before

    wait_until(still, timeout=timeout, interval=0, what="every shake to end")
    return moves()


def assert_home_with_the_last_clues(program, start_position):
    image = program.wait_for_picture(lambda image: BLACK in {
        surface_pixel(image, x, y) for x in range(5, 90) for y in range(35, 51)}, what="the last clues")
    assert program.proc.poll() is None and not program.errors()
    assert program.position() == start_position and surface_pixel(image, 200, 150) == SILVER


def test_a_held_f1_nests_only_as_deep_as_the_browser_holds_and_every_shake_comes_home(program):
    # The key's own repeat, five times the desktop's usual rate, held until the
    # page has had 600 Helps: far deeper than Chromium's stack holds shakes (474).
    start_position = program.position()
    program.driver.execute_script(RECORD_MOVES + "window.f1s = 0; addEventListener('keydown', e => {"
                                  "  if (e.key === 'F1') ++f1s; });")
    program.desktop.run(["xset", "r", "rate", "250", "100"])
    program.desktop.xdotool("keydown", "F1")
    try:
        wait_until(lambda: program.driver.execute_script("return f1s") >= 600, timeout=60, interval=0.5,
                   what="600 repeats of the held F1")
    finally:
        program.desktop.xdotool("keyup", "F1")
    moves_until_still(program, quiet=2.0, timeout=240)
    assert "stopped" not in program.page_text()
    assert_home_with_the_last_clues(program, start_position)


# What the tests make the program meet: a failure thrown through its wait
# (the page's queue failing under it), the browser's stack running out there,
# and a failure at start-up, before the program's first wait.
FAILURES = {
    "an error in a wait": ("ZorvantaPage.takeEvent = () => { throw new Error('The queue is broken'); };",
                           "The queue is broken", False),
    "the stack running out in a wait": ("ZorvantaPage.takeEvent = function deeper() { return deeper() + 1; };",
                                        r"call stack|too much recursion", False),
    "an error at start-up": ("ZorvantaPage.createWindow = () => { throw new Error('No room for a window'); };",
                             "No room for a window", True),
}
# Errors the page leaves to the browser, which would reach the console as uncaught.
WATCH_UNCAUGHT = """
window.uncaught = [];
addEventListener('error', e => { if (!e.defaultPrevented) uncaught.push(e.message); });
addEventListener('unhandledrejection', e => { if (!e.defaultPrevented) uncaught.push(String(e.reason)); });"""


@pytest.mark.parametrize("failure, reason, at_start", FAILURES.values(), ids=FAILURES.keys())
def test_a_failure_the_program_cannot_go_on_from_leaves_a_page_that_says_so(program, failure, reason, at_start,
                                                                            tmp_path):
    with contextlib.ExitStack() as stack:
        if at_start:  # a copy of the site whose page.js ends with the failure, in place before the program starts
            site = site_copy(tmp_path / "site")
            with open(site / "page.js", "a") as page:
                page.write(f"\n{WATCH_UNCAUGHT}\n{failure}\n")
            served = stack.enter_context(contextlib.closing(Site(site)))
            program.driver.open(served.url)
        else:
            program.driver.execute_script(WATCH_UNCAUGHT + failure)
            program.keys("Right")
        notice = wait_until(lambda: program.driver.execute_script(
            "return document.querySelector('.notice[role=alert]')?.textContent"), what="the page's notice")
        check_the_failure_notice(program, notice, reason)


def check_the_failure_notice(program, notice, reason):
    assert notice.startswith("Zorvanta has stopped after an error: ") and re.search(reason, notice), notice
    assert notice.endswith(" To start it again, reload this page.")
    assert program.geometry() == (-1, -1, -1, -1), "the canvas is gone"
    assert program.driver.execute_script("return uncaught") == []
    assert not [line for line in program.errors().splitlines() if "Uncaught" in line]
    # Nothing of the program runs any more: the page takes no input. (Not F1:
    # the page no longer keeps it from the browser, whose help it opens.)
    program.keys("Right", "Down")
    holds(lambda: program.driver.execute_script("return document.querySelectorAll('.notice').length") == 1,
          seconds=0.5, what="one notice, the page taking no input")


# Every place the program gives the canvas, in order, even in the task that removes it.
RECORD_MOVES = """
window.canvasPlaces = [];
const place = ZorvantaPage.placeWindow;
ZorvantaPage.placeWindow = (id, left, top, width, height) => {
  canvasPlaces.push([left, top]);
  place(id, left, top, width, height);
};"""


def test_exit_during_a_shake_ends_the_program_only_after_the_shake(program):
    left, top = program.position()
    program.driver.execute_script(RECORD_MOVES)
    program.choose(CLEAR)
    wait_until(lambda: program.position() != (left, top), what="the shake")
    program.choose(EXIT)
    assert program.wait_exit() == 0
    places = [tuple(p) for p in program.driver.execute_script("return canvasPlaces")]
    # The last of the 51 jolts lies 5 up and left; the restore follows it (top, then left); then the end.
    assert places[-3:] == [(left - 5, top - 5), (left - 5, top), (left, top)], places[-6:]
    assert len(set(places)) > 3, "the shake went on while the menu and Exit were handled"


def test_the_end_leaves_a_page_that_says_so(program):
    program.choose(EXIT)
    assert program.wait_exit() == 0
    assert program.geometry() == (-1, -1, -1, -1), "the canvas is gone"
    text = program.page_text()
    assert "Zorvanta has ended" in text and "reload this page" in text


def test_the_menu_is_a_desktop_menu_of_page_elements(program):
    program.open_menu()
    items = program.driver.execute_script(
        "return [...document.querySelectorAll('.menu [role=menuitem]')]"
        ".map(item => [...item.children].map(part => part.textContent))")
    assert [label for label, _ in items] == list(MENU)
    assert items[HELP][1] == "F1" and all(not shortcut for _, shortcut in items[1:])


def test_esc_during_a_drag_puts_the_window_back(program):
    start_position = program.position()
    program.press_and_move((25, 150), steps=6)
    wait_until(lambda: program.position() == (start_position[0] + 30, start_position[1] + 24), what="the drag")
    program.keys("Escape")
    wait_until(lambda: program.position() == start_position, what="the window back")
    program.desktop.xdotool("mousemove_relative", "--", 5, 4)
    program.desktop.xdotool("mouseup", 1)
    time.sleep(0.3)
    assert program.position() == start_position, "the drag ended with Esc"


def test_a_refused_copy_shows_the_error_box_and_leaves_the_clipboard(program):
    # xclip stays behind to serve the text: no pipes of ours for it to hold open.
    subprocess.run(["xclip", "-selection", "clipboard"], input=b"before", env=program.desktop.env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=10)
    program.driver.execute_script(  # the browser's own reason, as the page heard it
        "const write = navigator.clipboard.write.bind(navigator.clipboard);"
        "navigator.clipboard.write = (items) => write(items).catch(e => { window.refusal = e.message; throw e; });")
    if program.driver.refuse_clipboard_writes(program.driver.execute_script("return location.origin")):
        program.choose(COPY)
    else:  # chosen by the page's script, not by a user's key: a write the browser refuses
        program.driver.execute_script("document.querySelector('.window button.control').click()")
        wait_until(program.menu_window, what="the command menu")
        program.driver.execute_script(
            "for (const key of arguments[0])"
            "  document.activeElement.dispatchEvent(new KeyboardEvent('keydown', {key, bubbles: true}));",
            ["ArrowDown"] * (COPY + 1) + ["Enter"])
    box = wait_until(lambda: program.driver.execute_script(
        "const box = document.querySelector('dialog.message-box[open]');"
        "return box && [box.querySelector('.caption').textContent, box.querySelector('#message-text').textContent,"
        "               box.querySelector('button').textContent]"), what="the error box")
    caption, message, button = box
    assert caption == "Zorvanta" and button == "OK"
    # The browser's reason (or the page's, where it offers no picture clipboard),
    # without the name of the call that failed (Chromium's "Failed to execute ...: ").
    reason = (program.driver.execute_script("return window.refusal")
              or "This browser lets no page write pictures to the clipboard")
    own = re.sub(r"^Failed to execute '[^']*' on '[^']*': ", "", reason)
    assert message.startswith("The browser did not let Zorvanta put the picture on the clipboard: " + own.rstrip(".")), \
        (message, reason)
    assert "Failed to execute" not in message
    assert program.desktop.run(["xclip", "-selection", "clipboard", "-o"]).stdout == "before"
    program.keys("Return")
    wait_until(lambda: not program.driver.execute_script("return document.querySelector('dialog')"),
               what="the box to close")
    assert program.proc.poll() is None


def choose_copy_with_the_mouse(program):
    program.open_menu()
    x, y = program.driver.execute_script(
        "const r = document.querySelectorAll('.menu [role=menuitem]')[arguments[0]].getBoundingClientRect();"
        "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];", COPY)
    program.desktop.xdotool("mousemove", x, y, "click", 1)


# How the user chooses Copy, and the input event that chooses it.
CHOOSING_COPY = {"with the mouse": (choose_copy_with_the_mouse, "mouseup"),
                 "with the keyboard": (lambda program: program.choose(COPY), "keydown")}


@pytest.mark.parametrize("choose, event", CHOOSING_COPY.values(), ids=CHOOSING_COPY.keys())
def test_copy_writes_the_clipboard_inside_the_input_that_chose_it(program, choose, event):
    # Firefox and WebKit let a page write the clipboard only with the user's
    # activation: the write must not wait for a later task or a timer.
    program.driver.execute_script(
        "window.writes = []; const write = navigator.clipboard.write.bind(navigator.clipboard);"
        "navigator.clipboard.write = (items) => {"
        "  writes.push([window.event?.type ?? null, navigator.userActivation.isActive]); return write(items); };")
    choose(program)
    writes = wait_until(lambda: program.driver.execute_script("return writes"), what="the clipboard's write")
    assert writes == [[event, True]], "written while the event was dispatched, with the user's activation"


def test_the_page_bears_the_title_and_the_icon(program):
    assert program.title() == "Zorvanta"
    href = program.driver.execute_script("return document.querySelector('link[rel=icon]').href")
    with urllib.request.urlopen(href) as response:
        served = response.read()
    assert served == (RESOURCES / "MAINICON.ico").read_bytes()


def test_assistive_technology_finds_the_controls_and_presses_the_menu_button(program):
    controls = program.driver.execute_script(
        "return [...document.querySelectorAll('.window .control')].map(c => {"
        "  const r = c.getBoundingClientRect(), frame = c.parentElement.getBoundingClientRect();"
        "  return [c.tagName === 'BUTTON' ? 'button' : c.getAttribute('role'), c.getAttribute('aria-label'),"
        "          r.left - frame.left, r.top - frame.top, r.width, r.height]; })")
    assert ["button", "Menu", *MENU_BUTTON_RECT] in controls
    assert any(role == "img" and name == "Drawing screen" for role, name, *_ in controls)
    # A screen reader's press is a click on the element, with no pointer near it.
    program.driver.execute_script("document.querySelector('.window button.control').click()")
    menu = wait_until(program.menu_window, what="the command menu")
    left, top, width, height = MENU_BUTTON_RECT
    assert program.geometry_of(menu)[:2] == program.point(left + width // 2, top + height // 2)


# ---------------------------------------------------------------- every view: zoom, a small window, a phone

def wait_for_the_canvas(program):
    """Waits until the page shows the program's canvas (a page that started it anew)."""
    wait_until(lambda: program.driver.execute_script("return !!document.querySelector('canvas:not([hidden])')"),
               what="the canvas")


def view_of(program):
    """The view's CSS size, its device pixels per CSS pixel, its screen pixels
    per CSS pixel (zoom), and the canvas's rectangle in it (left, top, right,
    bottom, CSS pixels of the view). The page fills the screen's width; Chromium
    and Firefox count a zoom in devicePixelRatio, WebKit leaves it out."""
    view = program.driver.execute_script(
        "const r = document.querySelector('canvas').getBoundingClientRect();"
        "return {width: document.documentElement.clientWidth, height: document.documentElement.clientHeight,"
        "        ratio: devicePixelRatio, inner: innerWidth, canvas: [r.left, r.top, r.right, r.bottom]};")
    view["zoom"] = program.desktop.screen[0] / view.pop("inner")
    return view


def screen_point(program, x, y):
    """Where a point of the toy is on the X screen, which the full-screen page fills."""
    view = view_of(program)
    left, top, right, bottom = view["canvas"]
    css = (left + x * (right - left) / WINDOW_SIZE[0], top + y * (bottom - top) / WINDOW_SIZE[1])
    return tuple(round(c * view["zoom"]) for c in css)


def canvas_picture(program):
    """The canvas's own pixels, one for each toy pixel."""
    url = program.driver.execute_script("return document.querySelector('canvas').toDataURL('image/png')")
    return Image.open(io.BytesIO(base64.b64decode(url.split(",", 1)[1]))).convert("RGB")


def assert_shown_whole_and_crisp(screenshot, program, device_pixels):
    """The toy wholly inside the view, each toy pixel a square of `device_pixels`
    whole device pixels: the screenshot (at device resolution) shows exactly
    the canvas's pixels, each repeated so."""
    view = view_of(program)
    ratio = view["ratio"]
    left, top, right, bottom = (c * ratio for c in view["canvas"])
    assert 0 <= left and 0 <= top and right <= view["width"] * ratio and bottom <= view["height"] * ratio, view
    size = (WINDOW_SIZE[0] * device_pixels, WINDOW_SIZE[1] * device_pixels)
    assert (round(right - left), round(bottom - top)) == size
    at = (round(left), round(top))
    shown = screenshot.crop((*at, at[0] + size[0], at[1] + size[1]))
    expected = canvas_picture(program).resize(size, Image.NEAREST)
    differing = sum(1 for a, b in zip(shown.getdata(), expected.getdata()) if a != b)
    assert differing == 0, f"{differing} device pixels differ from the toy's pixels at {device_pixels}x"


def eventually(check, what, timeout=15.0):
    """Waits for check() to hold: to return true, or to return without failing
    (the screen shows the page a frame or two late)."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            result = check()
            assert result is None or result, "not yet"
            return result
        except AssertionError as error:
            if time.monotonic() > deadline:
                raise AssertionError(f"{what}: {error}") from error
            time.sleep(0.1)


def css_rect(program, selector):
    """An element's rectangle on the page (left, top, width, height), CSS pixels, unrounded."""
    return program.driver.execute_script(
        "const r = document.querySelector(arguments[0]).getBoundingClientRect();"
        "return [r.left + scrollX, r.top + scrollY, r.width, r.height];", selector)


def assert_menu_at(program, x, y):
    """The menu's corner at that point of the page (CSS pixels), or turned back
    from the view's right or bottom edge, as a desktop menu is."""
    left, top, width, height = css_rect(program, ".menu")
    assert round(left) in (x, x - round(width)) and round(top) in (y, y - round(height)), (left, top, x, y)


def zoom_in(program, zoom):
    """Zooms the page in as a user does, with Ctrl and +, until a CSS pixel takes at
    least `zoom` screen pixels (WebKit zooms by steps of 1.2, the others reach 2 exactly)."""
    for _ in range(12):
        before = view_of(program)["zoom"]
        if before >= zoom - 0.01:
            return
        program.keys("ctrl+equal")
        wait_until(lambda: view_of(program)["zoom"] != before, what="the zoom")
    raise AssertionError(f"the page zoomed to {view_of(program)['zoom']} only")


@pytest.fixture
def zoomable(program):
    """The program, whose page is zoomed back to 100 % (Ctrl+0) when the test
    ends: the browser keeps a site's zoom for the next test's page."""
    yield program
    program.keys("ctrl+0")
    wait_until(lambda: view_of(program)["zoom"] == 1, what="the zoom back to 100 %")


def watch_presses(program):
    """From now on the page keeps where it saw each press and release (client CSS pixels, whole): `presses` reads them."""
    program.driver.execute_script(
        "window.presses = [];"
        "for (const kind of ['mousedown', 'mouseup'])"
        "  addEventListener(kind, (e) => presses.push([Math.floor(e.clientX), Math.floor(e.clientY)]), true);")


def presses(program):
    return program.driver.execute_script("return presses")


def test_zoomed_in_the_toy_comes_back_inside_the_view_and_works(zoomable, engine):
    program = zoomable
    assert program.position() == (311, 220)  # centred on the 1024 x 768 view
    zoom_in(program, 2)
    # The view is some 512 x 384 CSS pixels now: the toy is moved back inside, as
    # a desktop moves a window, against the view's right and bottom edges.
    def against_the_edges():
        view = view_of(program)
        corner = (view["width"] - WINDOW_SIZE[0], view["height"] - WINDOW_SIZE[1])
        assert program.position() == corner and [round(c) for c in view["canvas"]] == [
            *corner, view["width"], view["height"]], view
    eventually(against_the_edges, what="the toy inside the view")
    left, top = program.position()
    if engine != "webkit":  # WebKit's 207 % has no whole device pixels, and its page does not know the zoom
        # Still one CSS pixel per toy pixel, so two screen pixels, each toy pixel a sharp square.
        eventually(lambda: assert_shown_whole_and_crisp(program.desktop.screenshot(), program, 2),
                   what="the toy shown")
    # The Menu button under the pointer opens the menu where it was released.
    watch_presses(program)
    program.desktop.xdotool("mousemove", *screen_point(program, *MENU_BUTTON))
    program.desktop.xdotool("click", 1)
    wait_until(program.menu_window, what="the command menu")
    assert_menu_at(program, *presses(program)[-1])
    program.keys("Escape")
    wait_until(lambda: program.menu_window() is None, what="the menu to close")
    # A drag moves the toy by what the pointer moved on the page.
    program.desktop.xdotool("mousemove", *screen_point(program, 25, 150))
    program.desktop.xdotool("mousedown", 1)
    for _ in range(6):
        time.sleep(0.03)
        program.desktop.xdotool("mousemove_relative", "--", -10, -8)  # screen pixels: 5 by 4 CSS pixels at 200 %
    program.desktop.xdotool("mouseup", 1)
    pressed, released = wait_until(lambda: presses(program)[2:] if len(presses(program)) == 4 else None,
                                   what="the drag's press and release on the page")
    moved = [r - p for r, p in zip(released, pressed)]
    assert moved[0] <= -28 and moved[1] <= -23, moved  # the screen's pixels were smaller CSS pixels
    wait_until(lambda: program.position() == (left + moved[0], top + moved[1]), what=f"the drag by {moved}")


# The view of a 500 x 400 browser window, less its bars: lower than the toy. (Chromium
# keeps its window at least about 500 pixels wide, so a narrower screen would cut the window.)
LOW_VIEW = (500, 300)


@pytest.fixture
def low_browser(engine):
    """A browser of the engine of its own, on a screen lower than the toy."""
    with browser_on_a_desktop(engine, screen=LOW_VIEW) as browser:
        yield browser


def test_in_a_view_lower_than_the_toy_every_part_is_reached_by_scrolling(low_browser):
    desktop = low_browser.desktop
    program = start(desktop, executable(), browser=low_browser)
    try:
        assert view_of(program)["canvas"][1] == 0  # its top edge on the view
        # The mouse wheel scrolls the page down to the toy's bottom edge.
        desktop.xdotool("mousemove", 250, 150)
        desktop.xdotool("click", "--repeat", 5, "--delay", 50, 5)
        def bottom_in_view():
            view = view_of(program)
            left, top, right, bottom = view["canvas"]
            return left >= 0 and right <= view["width"] and bottom == view["height"]
        wait_until(bottom_in_view, what="the toy's bottom edge in view")
        # Scrolled, the Menu button under the pointer still opens the menu there.
        program.desktop.xdotool("mousemove", *screen_point(program, *MENU_BUTTON))
        program.desktop.xdotool("click", 1)
        wait_until(program.menu_window, what="the command menu")
        assert_menu_at(program, *program.point(*MENU_BUTTON))
    finally:
        program.stop()


PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}


def test_on_a_phone_the_toy_shows_whole_at_two_device_pixels_a_toy_pixel(program):
    driver = program.driver
    # Firefox's and WebKit's drivers offer no emulation of a device's pixel ratio.
    driver.devtools("Emulation.setDeviceMetricsOverride", PHONE, why="a phone's view")
    try:
        phone_view(program)
    finally:  # the browser is the next test's too
        driver.devtools("Emulation.clearDeviceMetricsOverride", {}, why="a phone's view")


def phone_view(program):
    driver = program.driver
    driver.reload()
    wait_for_the_canvas(program)
    def screenshot():  # at the device's resolution, 1170 x 2532
        return Image.open(io.BytesIO(base64.b64decode(
            driver.devtools("Page.captureScreenshot", {"format": "png"}, why="a phone's screenshot")["data"]))
        ).convert("RGB")

    wait_until(lambda: surface_pixel(canvas_picture(program), *CENTRE) == SILVER, what="the canvas painted")
    eventually(lambda: assert_shown_whole_and_crisp(screenshot(), program, 2), what="the toy shown")
    left, top = view_of(program)["canvas"][:2]
    # Centred on the 585 x 1266 toy pixels of the view, on whole device pixels.
    assert (round(left * 3), round(top * 3)) == (92 * 2, 469 * 2)
    # The Menu button, pressed, opens the menu at its centre, in the toy's pixels scaled.
    driver.execute_script("document.querySelector('.window button.control').click()")
    wait_until(program.menu_window, what="the command menu")
    assert [round(c * 3) for c in css_rect(program, ".menu")[:2]] == [(92 + MENU_BUTTON[0]) * 2,
                                                                      (469 + MENU_BUTTON[1]) * 2]
    program.keys("Escape")
    wait_until(lambda: program.menu_window() is None, what="the menu to close")
    # A drag on the frame: the toy follows the pointer, 30 by 24 CSS pixels, which are 45 by 36 toy pixels.
    def mouse(kind, x, y, buttons):
        driver.devtools("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                     "buttons": buttons, "clickCount": 1}, why="a phone's mouse")
    start = (left + 25.5 * 2 / 3, top + 150.5 * 2 / 3)  # the middle of the toy pixel (25, 150)
    mouse("mousePressed", *start, 1)
    for step in range(1, 7):
        mouse("mouseMoved", start[0] + 5 * step, start[1] + 4 * step, 1)
    mouse("mouseReleased", start[0] + 30, start[1] + 24, 0)
    wait_until(lambda: [round(c * 3) for c in view_of(program)["canvas"][:2]] == [(92 + 45) * 2, (469 + 36) * 2],
               what="the toy dragged")


# ---------------------------------------------------------------- opened from a file, or from an odd server

def site_copy(folder, leave_out=()):
    """A copy of the site in `folder`, less the files named."""
    shutil.copytree(site_folder(), folder, ignore=lambda _, names: [n for n in names if n in leave_out])
    return folder


def test_opened_from_a_file_the_toy_starts_and_draws(program, tmp_path):
    folder = site_copy(tmp_path / "site")
    program.driver.open((folder / "index.html").as_uri())
    wait_for_the_canvas(program)
    program.keys(*(["Right"] * 10))
    settled_surface(program, pen_after(["Right"] * 10))
    assert program.proc.poll() is None and not program.errors()


def test_opened_from_a_file_without_its_webassembly_script_the_page_says_how_to_open_it(program, tmp_path):
    folder = site_copy(tmp_path / "site", leave_out=("Zorvanta.wasm.js",))
    program.driver.open((folder / "index.html").as_uri())
    text = wait_until(lambda: "could not start" in program.page_text() and program.page_text(),
                      what="the page to say why")
    assert "python3 -m http.server" in text and "Zorvanta.wasm.js" in text


def test_served_without_its_webassembly_the_page_names_the_file_that_did_not_load(program, tmp_path):
    with contextlib.closing(Site(site_copy(tmp_path / "site", leave_out=("Zorvanta.wasm",)))) as served:
        program.driver.open(served.url)
        text = wait_until(lambda: "could not start" in program.page_text() and program.page_text(),
                          what="the page to say why")
        assert "Zorvanta.wasm did not load (the server answered 404)" in text and "http.server" in text, text
        assert not [line for line in program.errors().splitlines() if "Uncaught" in line]


def test_served_as_plain_bytes_the_webassembly_still_starts_the_toy(program):
    # Its server does not call it application/wasm, which a browser needs to compile it as it streams in.
    with contextlib.closing(Site(site_folder(), types={".wasm": "application/octet-stream"})) as served:
        program.driver.open(served.url)
        wait_for_the_canvas(program)
        program.keys(*(["Right"] * 10))
        settled_surface(program, pen_after(["Right"] * 10))
        assert program.proc.poll() is None and not program.errors()


# ---------------------------------------------------------------- keyboard and screen reader

def focused(program):
    return program.driver.execute_script(
        "const e = document.activeElement; return [e.tagName.toLowerCase(), e.getAttribute('aria-label')]")


@pytest.mark.parametrize("key", ["Return", "space"])
def test_tab_reaches_the_menu_button_whose_key_opens_the_menu_and_the_screen_keeps_the_arrows(program, key):
    assert focused(program) == ["div", "Drawing screen"]
    program.keys("Tab")
    wait_until(lambda: focused(program) == ["button", "Menu"], what="the Menu button focused")
    program.keys(key)
    menu = wait_until(program.menu_window, what="the command menu")
    assert program.geometry_of(menu)[:2] == program.point(*MENU_BUTTON)
    program.keys("Escape")
    wait_until(lambda: program.menu_window() is None, what="the menu to close")
    assert focused(program) == ["button", "Menu"]
    program.keys("shift+Tab")
    wait_until(lambda: focused(program) == ["div", "Drawing screen"], what="the drawing screen focused")
    keys = ["Right"] * 12 + ["Down"] * 5
    program.keys(*keys)
    drawn = settled_surface(program, pen_after(keys))
    assert list(drawn.getdata()).count(GREY) == (12 + 2) * 2 + (5 + 2) * 2 - 4


AXE_CORE = os.environ.get("ZORVANTA_AXE_CORE")
SHOWN = {"the toy": lambda program: None, "the open menu": lambda program: program.open_menu()}


@pytest.mark.skipif(not AXE_CORE, reason="ZORVANTA_AXE_CORE names no axe-core (scripts/test-web.sh installs it)")
@pytest.mark.parametrize("show", SHOWN.values(), ids=SHOWN.keys())
def test_axe_core_finds_nothing_to_mend(program, show):
    show(program)
    program.driver.execute_script(pathlib.Path(AXE_CORE).read_text())
    violations = program.driver.execute_script(
        "return axe.run(document, {resultTypes: ['violations']})"
        "   .then(r => r.violations.map(v => [v.id, v.impact, v.nodes.map(n => n.target.join(' '))]),"
        "         e => String(e));")
    assert violations == []


# ---------------------------------------------------------------- touch

KNOB_FACE = (0xFB, 0xFB, 0xFB)


def knob_discs():
    """The knobs as the bottom strip's picture draws them, in window pixels:
    the centre and radius of each disc, its face and the light edge around it
    (greys and pinks: every colour of the disc is far greener than the red body)."""
    strip = Image.open(RESOURCES / "ImgBottom.bmp").convert("RGB")
    _, left, top = next(p for p in FRAME_PICTURES if p[0] == "ImgBottom")
    discs = []
    for half in ((0, strip.width // 2), (strip.width // 2, strip.width)):
        face = [(x, y) for x in range(*half) for y in range(strip.height) if strip.getpixel((x, y)) == KNOB_FACE]
        disc, todo = {face[0]}, [face[0]]
        while todo:
            x, y = todo.pop()
            for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if n not in disc and 0 <= n[0] < strip.width and 0 <= n[1] < strip.height and \
                        strip.getpixel(n)[1] >= 0x70:
                    disc.add(n)
                    todo.append(n)
        xs, ys = [x for x, _ in disc], [y for _, y in disc]
        discs.append(((left + (min(xs) + max(xs) + 1) / 2, top + (min(ys) + max(ys) + 1) / 2),
                      max(max(xs) + 1 - min(xs), max(ys) + 1 - min(ys)) / 2))
    return discs


LEFT_KNOB, RIGHT_KNOB = knob_discs()
GRIP = 20  # how far from a knob's centre the finger turns it


def arc(centre, *turns, start=-90.0, every=2.0):
    """A finger's path around a page point, through each angle in turn
    (degrees, clockwise positive), a point every `every` degrees."""
    angles = [start]
    for degrees in turns:
        count = max(1, round(abs(degrees) / every))
        angles += [angles[-1] + degrees * (i + 1) / count for i in range(count)]
    return [(centre[0] + GRIP * math.cos(math.radians(a)), centre[1] + GRIP * math.sin(math.radians(a)))
            for a in angles]


def turn(program, knob, *turns):
    """One finger on a knob, turned through each angle in turn."""
    program.touch(arc(program.point(*knob[0]), *turns))


STEP = 6  # degrees of a knob's turn for each pixel of the pen
TURNS = {
    "left knob clockwise: right": (LEFT_KNOB, [15 * STEP], ["Right"] * 15),
    "left knob anticlockwise: left": (LEFT_KNOB, [-10 * STEP], ["Left"] * 10),
    "right knob clockwise: down": (RIGHT_KNOB, [12 * STEP], ["Down"] * 12),
    "right knob anticlockwise: up": (RIGHT_KNOB, [-8 * STEP], ["Up"] * 8),
    "one and a half turns": (LEFT_KNOB, [540], ["Right"] * 90),
    "on and back": (RIGHT_KNOB, [10 * STEP, -4 * STEP], ["Down"] * 10 + ["Up"] * 4),
}


@pytest.mark.parametrize("knob, turns, keys", TURNS.values(), ids=TURNS.keys())
def test_turning_a_knob_by_touch_draws_what_the_arrow_keys_draw(program, knob, turns, keys):
    turn(program, knob, *turns)
    by_touch = settled_surface(program, pen_after(keys))
    program.reload()
    program.keys(*keys)
    by_keys = settled_surface(program, pen_after(keys))
    assert list(by_touch.getdata()) == list(by_keys.getdata())


def test_both_knobs_turned_at_once_draw_both_ways(program):
    # 60 degrees clockwise each: 10 pixels right and 10 down, a staircase.
    program.touch(arc(program.point(*LEFT_KNOB[0]), 10 * STEP), arc(program.point(*RIGHT_KNOB[0]), 10 * STEP))
    end = pen_after(["Right", "Down"] * 10)
    image = program.wait_for_picture(lambda image: surface_pixel(image, *end) == GREY, what="the pen at its end")
    assert surface_pixel(image, end[0] + 2, end[1]) == SILVER and surface_pixel(image, end[0], end[1] + 2) == SILVER


# Every paint of the canvas that shows the pen's grey, with where the canvas was.
RECORD_GREY_PAINTS = """
window.greyPaints = [];
const paint = ZorvantaPage.paintWindow;
ZorvantaPage.paintWindow = (id, rgba, x, y, width, height) => {
  for (let at = 0; at < rgba.length; at += 4)
    if (rgba[at] === 0x80 && rgba[at + 1] === 0x80 && rgba[at + 2] === 0x80) {
      const canvas = document.querySelector('canvas').getBoundingClientRect();
      greyPaints.push([canvas.left, canvas.top]);
      break;
    }
  paint(id, rgba, x, y, width, height);
};"""


def test_a_knob_turned_during_a_shake_draws_at_once_and_the_wipe_takes_it(program):
    # As arrow keys during Clear: drawn at once, wiped when the shake ends, the pen back at the centre.
    start_position = program.position()
    program.driver.execute_script(RECORD_GREY_PAINTS)
    program.choose(CLEAR)
    wait_until(lambda: program.position() != start_position, what="the shake")
    # The knob where the toy rests: a jolt moves it at most 6 pixels.
    program.touch(arc((start_position[0] + LEFT_KNOB[0][0], start_position[1] + LEFT_KNOB[0][1]), 5 * STEP,
                      every=STEP))
    wait_until(lambda: program.position() == start_position, timeout=30, what="the shake to end")
    shaken = [tuple(place) for place in program.driver.execute_script("return greyPaints")]
    assert any(place != start_position for place in shaken), f"the line showed during the shake: {shaken}"
    program.wait_for_picture(lambda image: set(surface(image).getdata()) == {SILVER}, what="the wipe")
    turn(program, LEFT_KNOB, 3 * STEP)
    image = program.wait_for_picture(lambda image: surface_pixel(image, *pen_after(["Right"] * 3)) == GREY,
                                     what="the line from the centre")
    assert list(surface(image).getdata()).count(GREY) == (3 + 2) * 2  # the 2-pixel pen's 3 steps


FRAME_POINTS = {"the rim": (6, 150), "the lettering": (200, 30), "the lower panel": (120, 300),
                "just off the left knob": None}


@pytest.mark.parametrize("at", FRAME_POINTS.values(), ids=FRAME_POINTS.keys())
def test_a_touch_on_the_frame_drags_the_toy(program, at):
    if at is None:
        (cx, cy), radius = LEFT_KNOB
        at = (cx + (radius + 3) * 0.7071, cy - (radius + 3) * 0.7071)
    left, top = program.position()
    x, y = program.point(*at)
    program.touch([(x + 5 * i, y + 4 * i) for i in range(7)])
    wait_until(lambda: program.position() == (left + 30, top + 24), what="the drag by touch")
    time.sleep(0.3)
    assert program.position() == (left + 30, top + 24), "the toy stays where the finger left it"


def test_a_touch_on_the_drawing_screen_neither_drags_nor_draws(program):
    # As a mouse press there: the screen is a control of its own, not the frame.
    start_position = program.position()
    x, y = program.point(100, 100)
    program.touch([(x + 5 * i, y + 4 * i) for i in range(7)])
    time.sleep(0.5)
    assert program.position() == start_position
    assert GREY not in surface(program.window_pixels()).getdata()


@pytest.mark.parametrize("knob", [LEFT_KNOB, RIGHT_KNOB], ids=["left knob", "right knob"])
def test_a_mouse_press_on_a_knob_drags_as_on_the_desktop(program, knob):
    (cx, cy), _ = knob
    start_position = program.position()
    program.drag((round(cx), round(cy)), steps=6)
    wait_until(lambda: program.position() == (start_position[0] + 30, start_position[1] + 24), what="the drag")
    assert GREY not in surface(program.window_pixels()).getdata(), "the press drew nothing"


def test_a_touch_on_a_knob_turns_it_and_does_not_drag(program):
    start_position = program.position()
    turn(program, LEFT_KNOB, 3 * STEP)
    program.wait_for_picture(lambda image: surface_pixel(image, *pen_after(["Right"] * 3)) == GREY, what="the line")
    assert program.position() == start_position


def test_a_tap_on_menu_opens_the_menu_and_a_tap_chooses(program):
    program.tap(*MENU_BUTTON)
    menu = wait_until(program.menu_window, what="the command menu")
    time.sleep(0.3)
    assert program.menu_window() == menu, "the menu stays open after the tap"
    left, top, width, height = program.driver.execute_script(
        "const r = document.querySelectorAll('.menu [role=menuitem]')[arguments[0]].getBoundingClientRect();"
        "return [r.left, r.top, r.width, r.height]", EXIT)
    program.touch([(left + width / 2, top + height / 2)])
    assert program.wait_exit() == 0


def test_a_touch_beside_the_menu_closes_it_and_chooses_nothing(program):
    program.tap(*MENU_BUTTON)
    wait_until(program.menu_window, what="the command menu")
    program.tap(100, 150)
    wait_until(lambda: program.menu_window() is None, what="the menu to close")
    time.sleep(0.3)
    assert program.proc.poll() is None and program.menu_window() is None


def test_a_pinch_on_the_toy_neither_zooms_nor_scrolls_the_page(program):
    (x, y) = program.point(200, 150)
    program.touch([(x - 10 - 8 * i, y - 6 * i) for i in range(10)], [(x + 10 + 8 * i, y + 6 * i) for i in range(10)])
    time.sleep(0.5)
    view = program.driver.execute_script(
        "return [visualViewport.scale, visualViewport.pageLeft, visualViewport.pageTop, scrollX, scrollY]")
    assert view == [1, 0, 0, 0, 0]


# ---------------------------------------------------------------- installed and offline

ICON = Image.open(RESOURCES / "MAINICON.ico").convert("RGBA")


def drawn_at(size, scale, background):
    """The toy's icon drawn `scale` times its size, each pixel a square, in the
    middle of a square of `background` (transparent where it is None)."""
    tile = Image.new("RGBA", (size, size), (*background, 255) if background else (0, 0, 0, 0))
    icon = ICON.resize((ICON.width * scale, ICON.height * scale), Image.NEAREST)
    offset = (size - icon.width) // 2
    if background:
        tile.alpha_composite(icon, (offset, offset))
    else:
        tile.paste(icon, (offset, offset))
    return tile


def served_png(url):
    with urllib.request.urlopen(url) as response:
        assert response.headers.get_content_type() == "image/png"
        return Image.open(io.BytesIO(response.read())).convert("RGBA")


# Each icon as the toy's own, at a whole scale: the app icons filling their
# squares; the maskable one inside the mask's safe circle (radius 40% of 512),
# the Apple one with a margin, both on silver.
ICONS = {"icon-192.png": (6, None), "icon-512.png": (16, None), "icon-maskable-512.png": (9, SILVER),
         "apple-touch-icon.png": (5, SILVER)}


def test_chromium_reads_the_manifest_with_its_icons(program):
    manifest = program.driver.devtools("Page.getAppManifest", {}, why="the manifest as the browser parses it")
    assert manifest["url"] == program.url + "manifest.webmanifest" and not manifest["errors"]
    data = json.loads(manifest["data"])
    assert data["name"] == data["short_name"] == "Zorvanta"
    assert data["display"] == "standalone" and data["start_url"] == "./"
    assert (data["theme_color"], data["background_color"]) == ("#9f0000", "#c0c0c0")  # the frame's red, the silver
    description = program.driver.execute_script("return document.querySelector('meta[name=description]').content")
    assert data["description"] == description and "knobs" in description
    icons = {(icon["sizes"], icon.get("purpose", "any")): icon["src"] for icon in data["icons"]}
    assert set(icons) == {("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")}
    apple = program.driver.execute_script("return document.querySelector('link[rel=apple-touch-icon]').href")
    for (sizes, _), src in [*icons.items(), (("180x180", "any"), apple)]:
        url = urllib.parse.urljoin(manifest["url"], src)
        image = served_png(url)
        assert "%dx%d" % image.size == sizes, url
        scale, background = ICONS[url.rsplit("/", 1)[1]]
        assert image.tobytes() == drawn_at(image.width, scale, background).tobytes(), f"{url} is the icon at {scale}x"
    # What Chromium needs of an app to install it, all there.
    assert program.driver.devtools("Page.getInstallabilityErrors", {}, why="installability")[
        "installabilityErrors"] == []


def site_cache(folder):
    return re.search(r'const CACHE = "(zorvanta-[0-9a-f]+)"', (folder / "sw.js").read_text()).group(1)


def test_after_one_visit_the_toy_starts_with_the_server_stopped(program):
    program.wait_for_offline_copy(site_cache(site_folder()))
    program.stop_serving()
    with pytest.raises(OSError):
        urllib.request.urlopen(program.url, timeout=5)
    program.reload()
    program.keys(*["Right"] * 5)
    program.wait_for_picture(lambda image: surface_pixel(image, *pen_after(["Right"] * 5)) == GREY,
                             what="the toy drawing offline")
    assert program.proc.poll() is None and not program.errors()


def test_a_new_build_of_the_site_replaces_the_offline_copy(launch, tmp_path):
    site = site_copy(tmp_path / "site")
    program = launch(site)
    first = site_cache(site)
    program.wait_for_offline_copy(first)
    # The next build: one file of the site changed, and the service worker written again as the build writes it.
    with open(site / "page.css", "a") as css:
        css.write("/* the next build */\n")
    subprocess.run(["cmake", f"-DSITE={site}", f"-DTEMPLATE={SITE_SOURCE / 'sw.js.in'}", "-P",
                    str(RESOURCES / "web" / "SiteWorker.cmake")], check=True, timeout=60)
    second = site_cache(site)
    assert second != first
    program.reload()
    program.wait_for_offline_copy(second)
    # And it is the new build's files that the toy starts from offline.
    program.stop_serving()
    program.reload()
    served = program.driver.execute_script("return fetch('page.css').then(response => response.text())")
    assert served.endswith("/* the next build */\n")

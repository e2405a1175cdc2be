"""The web program's own behaviours, beside the shared suite (test_program.py):
its pixels against the Linux program's for the same keys, nesting in the
browser's event loop, the page's menu, error box and end. Collected only with
ZORVANTA_E2E_TARGET=web (scripts/test-web.sh)."""

import subprocess
import time
import urllib.request

import pytest

from conftest import BUILD, RESOURCES
from desktop import Desktop, Program, wait_until
from toy import (BLACK, CENTRE, CLEAR, COPY, EXIT, GREY, HELP, MENU, MENU_BUTTON_RECT, SILVER, SURFACE, SURFACE_SIZE,
                 TUTORIAL1, TUTORIAL2, surface_pixel)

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
    def moves():
        return len(program.driver.execute_script("return canvasPlaces"))

    def still():  # no move for a second: every shake has ended
        before = moves()
        time.sleep(1.0)
        return moves() == before

    wait_until(still, timeout=120, what="every shake to end")
    assert moves() > 25 * 40, "every F1 shook the window"
    image = program.wait_for_picture(lambda image: BLACK in {
        surface_pixel(image, x, y) for x in range(5, 90) for y in range(35, 51)}, what="the last clues")
    assert program.proc.poll() is None and not program.errors()
    assert program.position() == start_position and surface_pixel(image, 200, 150) == SILVER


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
    assert message and message.endswith(".")
    assert program.desktop.run(["xclip", "-selection", "clipboard", "-o"]).stdout == "before"
    program.keys("Return")
    wait_until(lambda: not program.driver.execute_script("return document.querySelector('dialog')"),
               what="the box to close")
    assert program.proc.poll() is None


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

"""The program as assistive technology sees it: AT-SPI on the desktop's own
session bus with its accessibility bus switched on, as a screen reader
leaves it, so that Qt publishes the program. Each look at the tree is a fresh
AT-SPI client (atspi_tree.py)."""

import json
import pathlib
import subprocess

import pytest

from conftest import linux_only
from desktop import wait_until
from toy import CENTRE, GREY, MENU, MENU_BUTTON, MENU_BUTTON_RECT, SURFACE, SURFACE_SIZE, WINDOW_SIZE, surface_pixel

TREE = pathlib.Path(__file__).with_name("atspi_tree.py")
SHORTCUTS = {"Help": "F1"}

pytestmark = [linux_only, pytest.mark.accessibility_bus]


def atspi(program, *args):
    return subprocess.run(["/usr/bin/python3", TREE, *map(str, args)], env=program.desktop.env, check=True,
                          capture_output=True, text=True, timeout=60).stdout


def frame(program):
    frames = json.loads(atspi(program, "tree", program.proc.pid))
    assert [(f["role"], f["name"]) for f in frames] == [("frame", "Zorvanta")]
    return frames[0]


def on_screen(program, x, y, width, height):
    left, top = program.position()
    return [left + x, top + y, width, height]


def open_menu(window):
    menus = [c for c in window["children"] if c["role"] == "popup menu"]
    return menus[0] if menus else None


def test_the_window_is_a_frame_holding_the_drawing_screen_and_the_menu_button(program):
    window = frame(program)
    assert window["extents"] == on_screen(program, 0, 0, *WINDOW_SIZE)
    assert [(c["role"], c["name"], c["extents"]) for c in window["children"]] == [
        ("image", "Drawing screen", on_screen(program, *SURFACE, *SURFACE_SIZE)),
        ("push button", "Menu", on_screen(program, *MENU_BUTTON_RECT)),
    ]
    assert window["children"][1]["actions"] == {"Press": ""}


def test_a_click_on_menu_shows_the_menu_and_its_six_items_with_the_f1_shortcut(program):
    assert open_menu(frame(program)) is None
    program.click(*MENU_BUTTON)
    menu = wait_until(lambda: open_menu(frame(program)), what="the menu in the accessible tree")
    assert [(i["role"], i["name"]) for i in menu["children"]] == [("menu item", name) for name in MENU]
    assert [i["actions"] for i in menu["children"]] == [{"Press": SHORTCUTS.get(name, "")} for name in MENU]
    assert menu["extents"] == list(program.geometry_of(program.menu_window()))
    program.keys("Escape")
    wait_until(lambda: open_menu(frame(program)) is None, what="the menu to leave the tree")


def test_keys_and_clicks_do_what_they_do_while_assistive_technology_listens(program):
    frame(program)  # the tree has been read
    program.keys(*["Right"] * 20)
    program.wait_for_picture(lambda image: surface_pixel(image, CENTRE[0] + 20, CENTRE[1]) == GREY,
                             what="the line drawn by the arrow keys")
    program.open_menu()
    program.keys("Escape")
    wait_until(lambda: program.menu_window() is None, what="the menu to close")


def test_pressing_menu_opens_the_menu_and_pressing_exit_ends_the_program(program):
    atspi(program, "press", program.proc.pid, "Menu")
    wait_until(program.menu_window, what="the command menu")
    atspi(program, "press", program.proc.pid, "Exit")
    assert program.wait_exit() == 0, program.errors()

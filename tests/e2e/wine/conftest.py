"""Fixtures of the Windows program's end-to-end tests. They run only when
ZORVANTA_WIN32_EXE names the built Zorvanta.exe (scripts/test-win32.sh sets
it); elsewhere, as in the Linux end-to-end run, this folder is left alone."""

import os
import tempfile

import pytest

from .winedesktop import WineDesktop, WineProgram

EXE = os.environ.get("ZORVANTA_WIN32_EXE")

collect_ignore_glob = [] if EXE else ["test_*.py"]


@pytest.fixture(scope="session")
def wine_desktop():
    # One desktop for the session: Wine's clipboard and desktop services
    # belong to the first X display that a prefix's processes open.
    prefix = os.environ.get("WINEPREFIX") or tempfile.mkdtemp(prefix="zorvanta-wine-")
    desktop = WineDesktop(prefix)
    yield desktop
    desktop.close()


@pytest.fixture
def zorvanta(wine_desktop):
    program = WineProgram(wine_desktop, EXE)
    yield program
    program.stop()

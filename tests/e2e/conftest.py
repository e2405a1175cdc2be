"""Fixtures of the end-to-end tests. They run over one program at a time:
the Linux program (build/Zorvanta, the default) or, with
ZORVANTA_E2E_TARGET=wine and ZORVANTA_WIN32_EXE naming it, the Windows
program under Wine (scripts/test-win32.sh sets both) or, with
ZORVANTA_E2E_TARGET=web and ZORVANTA_WEB_SITE naming the built site, the web
program in each browser engine that ZORVANTA_WEB_ENGINES names (chromium,
firefox, webkit; all three unless it is set; scripts/test-web.sh sets them),
each test once in each engine."""

import contextlib
import os
import pathlib
import tempfile

import pytest

from desktop import AccessibilityBus, Desktop, Program, WineDesktop, WineProgram

BUILD = pathlib.Path(os.environ.get("ZORVANTA_BUILD_DIR", pathlib.Path(__file__).resolve().parents[2] / "build"))
RESOURCES = pathlib.Path(__file__).resolve().parents[2] / "resources"
TARGET = os.environ.get("ZORVANTA_E2E_TARGET", "linux")
WIN32_EXE = os.environ.get("ZORVANTA_WIN32_EXE")
WEB_SITE = os.environ.get("ZORVANTA_WEB_SITE")
WEB_ENGINES = os.environ.get("ZORVANTA_WEB_ENGINES", "chromium,firefox,webkit").split(",")
if TARGET not in ("linux", "wine", "web") or (TARGET == "wine" and not WIN32_EXE) or (
        TARGET == "web" and not WEB_SITE):
    raise pytest.UsageError("ZORVANTA_E2E_TARGET is linux, wine with ZORVANTA_WIN32_EXE set, "
                            "or web with ZORVANTA_WEB_SITE set")

# The web program's own tests are collected only when it is the target, and
# the checks of Zorvanta.exe's resources only when the Windows program is.
collect_ignore = ([] if TARGET == "web" else ["test_web.py"]) + ([] if TARGET == "wine" else [
    "test_windows_resources.py"])

linux_only = pytest.mark.skipif(TARGET != "linux", reason="a test of the Linux program")
wine_only = pytest.mark.skipif(TARGET != "wine", reason="a test of the Windows program under Wine")
# Wine 8 in a 64-bit prefix (WINEARCH=win64) runs the 32-bit program with its
# 64-bit services; a few things it does wrong there.
WINE64 = TARGET == "wine" and os.environ.get("WINEARCH") == "win64"
# A 32-bit program's clipboard picture reaches X from a 64-bit prefix 8 bytes
# late (each row 2 pixels to the left); the same program in a 32-bit prefix
# gives its exact picture.
wine64_clipboard_fault = pytest.mark.skipif(
    WINE64, reason="Wine's 64-bit prefix moves a 32-bit program's clipboard picture by 8 bytes")
# A page has no executable to rename, no task bar button and no window frame
# of the window manager's: tests of those are the desktop programs'.
desktop_only = pytest.mark.skipif(TARGET == "web", reason="a test of the desktop programs")


def sanitized_build():
    """Whether the Linux build under test is the sanitizers' (ZORVANTA_SANITIZE)."""
    cache = BUILD / "CMakeCache.txt"
    return cache.exists() and "ZORVANTA_SANITIZE:BOOL=ON" in cache.read_text()


def executable():
    if TARGET == "web":
        return pathlib.Path(WEB_SITE)
    return pathlib.Path(WIN32_EXE) if TARGET == "wine" else BUILD / "Zorvanta"


def start(desktop, path, env=None, browser=None):
    """The program under test; `env`, variables of its own (desktop programs only);
    `browser`, the engine's browser that opens the page (the web program only)."""
    if TARGET == "web":
        from browser import WebProgram  # Selenium is only needed here
        return WebProgram(browser, path)
    return WineProgram(desktop, path, env=env) if TARGET == "wine" else Program(desktop, str(path), env=env)


@pytest.fixture(scope="session")
def wine_desktop():
    # One desktop for the session: Wine's clipboard and desktop services
    # belong to the first X display that a prefix's processes open.
    d = WineDesktop(os.environ.get("WINEPREFIX") or tempfile.mkdtemp(prefix="zorvanta-wine-"))
    yield d
    d.close()


def pytest_generate_tests(metafunc):
    # Every test of a program runs in each engine; tests of one engine group
    # together, so that each engine's browser starts once.
    if TARGET == "web" and "engine" in metafunc.fixturenames:
        metafunc.parametrize("engine", WEB_ENGINES, indirect=True, scope="session")


@pytest.fixture(scope="session")
def engine(request):
    """The browser engine that shows the web program; None for the desktop programs."""
    return getattr(request, "param", None)


class EngineBrowser:
    """The engine's one browser for the session, on a desktop of its own; each
    test opens its page anew. A page that takes the browser down fails its own
    test alone: the next test gets a new browser."""

    def __init__(self, engine):
        self.engine = engine
        self._browser = None
        self._open = contextlib.ExitStack()

    def browser(self):
        from browser import browser_on_a_desktop
        if self._browser and not self._browser.responds():
            self.close()
        if not self._browser:
            self._browser = self._open.enter_context(browser_on_a_desktop(self.engine))
        return self._browser

    def close(self):
        self._browser = None
        self._open.close()


@pytest.fixture(scope="session")
def engine_browser(engine):
    keeper = EngineBrowser(engine)
    yield keeper
    keeper.close()


@pytest.fixture
def web_browser(engine_browser):
    """The engine's browser, for this test."""
    return engine_browser.browser()


def pytest_configure(config):
    config.addinivalue_line("markers", "accessibility_bus: the desktop's session has its accessibility bus on")


@pytest.fixture
def desktop(request):
    if TARGET == "wine":
        yield request.getfixturevalue("wine_desktop")
        return
    if TARGET == "web" and request.getfixturevalue("engine"):
        yield request.getfixturevalue("web_browser").desktop
        return
    bus = AccessibilityBus() if request.node.get_closest_marker("accessibility_bus") else None
    d = Desktop(bus.env if bus else None)
    yield d
    d.close()
    if bus:
        bus.close()


SMALL_SCREEN = (400, 300)  # narrower and lower than the window


@pytest.fixture
def small_desktop():
    """A screen smaller than the window both ways; under Wine with a prefix of
    its own, as the prefix of the session's desktop belongs to that display."""
    if TARGET != "wine":
        d = Desktop(screen=SMALL_SCREEN)
        yield d
        d.close()
        return
    with tempfile.TemporaryDirectory(prefix="zorvanta-wine-small-") as prefix:
        d = WineDesktop(prefix, screen=SMALL_SCREEN)
        yield d
        d.close()


@pytest.fixture
def launch(request, engine, desktop):
    """Starts a copy of the program under test (or of another executable) on
    the desktop; every copy it started is stopped when the test ends."""
    started = []
    browser = request.getfixturevalue("web_browser") if engine else None

    def launch_program(path=None, env=None):
        started.append(start(desktop, path or executable(), env, browser))
        return started[-1]

    yield launch_program
    for program in reversed(started):
        program.stop()


@pytest.fixture
def program(launch):
    return launch()

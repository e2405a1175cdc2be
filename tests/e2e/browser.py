"""The web program as a user meets it: the site served on 127.0.0.1, opened
in Chromium on the private X desktop (full screen, so page pixels are screen
pixels), worked with xdotool and seen in screenshots like the desktop
programs. Chromium's driver only reads the page: where the canvas and the
menu are, and whether the program has ended."""

import contextlib
import functools
import http.server
import os
import pathlib
import shutil
import signal
import tempfile
import threading
import time

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

from desktop import ProgramWindow, wait_until
from toy import FRAME_PICTURES, SILVER, SURFACE, SURFACE_SIZE, WINDOW_SIZE

CHROMIUM = "/usr/bin/chromium"
RESOURCES = pathlib.Path(__file__).resolve().parents[2] / "resources"
# The frame's top strip, which nothing the user does changes: where it is on
# the screen says where the canvas is.
_, *TOP_STRIP_AT = next(p for p in FRAME_PICTURES if p[0] == "ImgTop")
TOP_STRIP = Image.open(RESOURCES / "ImgTop.bmp").convert("RGB")
TOP_STRIP_ROWS = (5, TOP_STRIP.height // 2, TOP_STRIP.height - 5)
SHAKE_REACH = 8  # pixels: a jolt moves the window at most 6
CHROMEDRIVER = "/usr/bin/chromedriver"


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass


class Site:
    """The site's folder served on 127.0.0.1 at a port the system picks."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=str(folder))
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self._server.server_address[1]}/"
        threading.Thread(target=self._server.serve_forever, daemon=True).start()

    def close(self):
        if self._server:
            self._server.shutdown()
            self._server.server_close()
            self._server = None


class PageProgram:
    """What the tests ask of a process, answered by the page: it has ended
    when the page says so, with the status the program's main returned."""

    def __init__(self, page):
        self._page = page

    def poll(self):
        return self._page.exit_status()

    def wait(self, timeout):
        wait_until(lambda: self.poll() is not None, timeout=timeout, what="the program to end")
        return self.poll()

    def kill(self):
        pass


class WebProgram(ProgramWindow):
    """The toy in Chromium: `window` is its canvas, the menu its own element."""

    def __init__(self, desktop, site_folder, timeout=30):
        self.desktop = desktop
        self.scale = 1
        self.size = WINDOW_SIZE
        self.window = "canvas"
        self._profile = tempfile.mkdtemp(prefix="zorvanta-chromium-")
        self._site = Site(site_folder)
        self.driver = None
        try:
            self.driver = self._open_browser()
            self.proc = PageProgram(self)
            self.driver.get(self._site.url)
            self._wait_for_toy(timeout)
        except BaseException:
            self.stop()
            raise

    def _wait_for_toy(self, timeout):
        wait_until(lambda: self._rect("canvas:not([hidden])"), timeout=timeout, what="the canvas")
        self._activate_browser()
        middle = (SURFACE[0] + SURFACE_SIZE[0] // 2, SURFACE[1] + SURFACE_SIZE[1] // 2)
        self.wait_for_picture(lambda image: image.getpixel(middle) == SILVER, what="the canvas painted")

    def _open_browser(self):
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        screen = self.desktop.screen
        for argument in ("--kiosk", "--no-first-run", "--no-default-browser-check", "--password-store=basic",
                         "--force-color-profile=srgb", "--disable-features=Translate,MediaRouter",
                         "--window-position=0,0", f"--window-size={screen[0]},{screen[1]}",
                         f"--user-data-dir={self._profile}", *(["--no-sandbox"] if os.geteuid() == 0 else [])):
            options.add_argument(argument)
        # No bars over the page: neither "controlled by automated software" nor the sandbox warning.
        options.add_experimental_option("excludeSwitches", ["enable-automation"])
        options.add_argument("--test-type")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        service = Service(CHROMEDRIVER, env=self.desktop.env)
        return webdriver.Chrome(service=service, options=options)

    @property
    def url(self):
        return self._site.url

    def stop_serving(self):
        """The site's server stops: the browser finds nothing at its address."""
        self._site.close()

    def caches(self):
        """The names of the page's caches."""
        return self.driver.execute_async_script("caches.keys().then(arguments[0])")

    def wait_for_offline_copy(self, cache):
        """Waits until the service worker controls the page with the site's files in `cache`, and no other."""
        def copied():
            return self.driver.execute_async_script(
                "const done = arguments[1];"
                "if (!navigator.serviceWorker.controller) return done(null);"
                "caches.keys().then(names => names.length === 1 && names[0] === arguments[0] ?"
                "  caches.open(names[0]).then(cache => cache.keys()).then(keys => done(keys.length)) : done(null))",
                cache)
        return wait_until(copied, timeout=30, what=f"the offline copy in {cache}")

    def reload(self, timeout=30):
        """Reloads the page and waits for the toy to start again."""
        self.driver.refresh()
        self._wait_for_toy(timeout)

    def touch(self, *paths):
        """Fingers on the page, through Chromium's touch input: each path a list
        of page points, all fingers down at their first points together, moved
        a point a time, then lifted together."""
        def dispatch(kind, points):
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                "type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for i, (x, y) in points]})
        dispatch("touchStart", [(i, path[0]) for i, path in enumerate(paths)])
        for step in range(1, max(len(path) for path in paths)):
            time.sleep(0.01)
            dispatch("touchMove", [(i, path[min(step, len(path) - 1)]) for i, path in enumerate(paths)])
        dispatch("touchEnd", [])

    def tap(self, x, y):
        """A tap of one finger on a client point of the toy."""
        self.touch([self.point(x, y)])

    def _renderers(self):
        """The pids of the browser's page processes (Chromium's renderers)."""
        children = {}
        for entry in pathlib.Path("/proc").iterdir():
            with contextlib.suppress(OSError, ValueError, IndexError):
                children.setdefault(int((entry / "stat").read_text().rsplit(")", 1)[1].split()[1]), []).append(
                    int(entry.name))
        found, todo = [], [self.driver.service.process.pid]
        while todo:
            for child in children.get(todo.pop(), []):
                todo.append(child)
                with contextlib.suppress(OSError):
                    if b"--type=renderer" in (pathlib.Path("/proc") / str(child) / "cmdline").read_bytes():
                        found.append(child)
        return found

    @contextlib.contextmanager
    def frozen(self):
        """Stops the page's processes while the body gives input (which must not ask the page anything):
        the browser hands all of it to the page when it runs on."""
        renderers = self._renderers()
        for pid in renderers:
            os.kill(pid, signal.SIGSTOP)
        try:
            yield
        finally:
            for pid in renderers:
                os.kill(pid, signal.SIGCONT)

    def _activate_browser(self):
        windows = wait_until(lambda: self.desktop.run(["xdotool", "search", "--onlyvisible", "--class", "chromium"],
                                                      check=False).stdout.split(), what="Chromium's window")
        self.desktop.xdotool("windowactivate", "--sync", windows[-1])

    def _rect(self, selector):
        return self.driver.execute_script(
            "const e = document.querySelector(arguments[0]);"
            "if (!e) return null;"
            "const r = e.getBoundingClientRect();"
            "return [Math.round(r.left + scrollX), Math.round(r.top + scrollY), Math.round(r.width),"
            "        Math.round(r.height)];", selector)

    def geometry_of(self, window):
        rect = self._rect({"canvas": "canvas", "menu": ".menu"}[window])
        return tuple(rect) if rect else (-1, -1, -1, -1)

    def visible_windows(self):
        return [w for w in ("canvas", "menu") if self._rect({"canvas": "canvas:not([hidden])", "menu": ".menu"}[w])]

    def window_pixels(self):
        """The canvas as the screen shows it. The page moves the canvas at once
        but the screen shows it a frame or two later, so the canvas is found
        on the screenshot itself: near where the page had it, where the frame's
        top strip lies."""
        before = self.geometry()
        image = self.desktop.screenshot()
        after = self.geometry()
        width, height = before[2:]
        for left in range(min(before[0], after[0]) - SHAKE_REACH, max(before[0], after[0]) + SHAKE_REACH + 1):
            for top in range(min(before[1], after[1]) - SHAKE_REACH, max(before[1], after[1]) + SHAKE_REACH + 1):
                if self._shows_top_strip(image, left, top):
                    return image.crop((left, top, left + width, top + height))
        raise AssertionError("the canvas is not on the screen where the page has it")

    @staticmethod
    def _shows_top_strip(image, left, top):
        strip_left, strip_top = TOP_STRIP_AT
        for row in TOP_STRIP_ROWS:
            band = image.crop((left + strip_left, top + strip_top + row,
                               left + strip_left + TOP_STRIP.width, top + strip_top + row + 1))
            if band.tobytes() != TOP_STRIP.crop((0, row, TOP_STRIP.width, row + 1)).tobytes():
                return False
        return True

    def menu_window(self):
        return "menu" if self._rect(".menu") else None

    def page_text(self):
        return self.driver.execute_script("return document.body.innerText")

    def exit_status(self):
        return self.driver.execute_script("return ZorvantaPage.exitStatus()")

    def title(self):
        return self.driver.title

    def errors(self):
        return "\n".join(entry["message"] for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE")

    def stop(self):
        if self.driver:
            self.driver.quit()
            self.driver = None
        self._site.close()
        shutil.rmtree(self._profile, ignore_errors=True)


def site_folder():
    return pathlib.Path(os.environ["ZORVANTA_WEB_SITE"])

"""The web program as a user meets it: the site served on 127.0.0.1, opened
in a browser on the private X desktop (full screen, so page pixels are screen
pixels), worked with xdotool and seen in screenshots like the desktop
programs. Three engines: Chromium, Firefox ESR and WebKitGTK (its
MiniBrowser). Each is one `Browser` with the same few questions for the page:
where the canvas and the menu are, and whether the program has ended.
Chromium and WebKitGTK answer through their WebDriver (Selenium); Debian has
no driver for Firefox, so it is asked over its own WebDriver BiDi socket."""

import contextlib
import functools
import http.server
import itertools
import json
import os
import pathlib
import queue
import shutil
import signal
import subprocess
import tempfile
import threading
import time

import pytest
import websocket  # python3-websocket
from PIL import Image
from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.remote.webdriver import WebDriver as RemoteWebDriver
from selenium.webdriver.webkitgtk.options import Options as WebKitOptions
from selenium.webdriver.webkitgtk.service import Service as WebKitService
from Xlib import X, display

from desktop import Desktop, ProgramWindow, wait_until
from toy import FRAME_PICTURES, SILVER, SURFACE, SURFACE_SIZE, WINDOW_SIZE

RESOURCES = pathlib.Path(__file__).resolve().parents[2] / "resources"
# The frame's top strip, which nothing the user does changes: where it is on
# the screen says where the canvas is.
_, *TOP_STRIP_AT = next(p for p in FRAME_PICTURES if p[0] == "ImgTop")
TOP_STRIP = Image.open(RESOURCES / "ImgTop.bmp").convert("RGB")
TOP_STRIP_ROWS = (5, TOP_STRIP.height // 2, TOP_STRIP.height - 5)
SHAKE_REACH = 8  # pixels: a jolt moves the window at most 6

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"  # chromium-driver
FIREFOX = "/usr/bin/firefox-esr"
WEBKIT_DRIVER = "/usr/bin/WebKitWebDriver"  # webkit2gtk-driver
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"  # libwebkit2gtk-4.1-0
ENGINES = ("chromium", "firefox", "webkit")

# What the page has logged as errors, for the engine whose driver keeps no log:
# console.error (the program's stderr) and uncaught errors, from when it is set.
ERROR_LOG = """
if (!window.zorvantaErrors) {
  window.zorvantaErrors = [];
  const error = console.error.bind(console);
  console.error = (...parts) => { zorvantaErrors.push(parts.join(" ")); error(...parts); };
  addEventListener("error", (e) => zorvantaErrors.push(e.message));
  addEventListener("unhandledrejection", (e) => zorvantaErrors.push(String(e.reason)));
}"""


class Browser:
    """One browser on a desktop, full screen, kept for many pages. What the
    tests ask of it is the same in every engine; what an engine cannot do
    skips the test that asks, saying why."""

    name = ""
    window_class = ""  # of its X window, for xdotool

    def __init__(self, desktop):
        self.desktop = desktop
        self.profile = tempfile.mkdtemp(prefix=f"zorvanta-{self.name}-")

    def open(self, url):
        """Loads the page and returns once it has loaded."""
        raise NotImplementedError

    def execute_script(self, body, *arguments):
        """Runs a function body in the page, with `arguments`; returns what it returns, or what a
        promise it returns settles to (as WebDriver's Execute Script does)."""
        raise NotImplementedError

    def reload(self):
        """Loads the page again and returns once it has loaded."""
        raise NotImplementedError

    def errors(self):
        """What the page has logged as errors since it was opened, one a line."""
        raise NotImplementedError

    def devtools(self, method, params, why):
        """A command of Chromium's DevTools protocol, for what no other way
        gives a test; in the other engines the test that asks is skipped."""
        pytest.skip(f"{why} is Chromium's DevTools protocol ({method}): {self.name} has no such protocol")

    def touch(self, paths):
        """Fingers on the page, one for each path of view points (CSS pixels):
        all down at their first points together, moved a point a time, then
        lifted together."""
        pytest.skip(f"touch input: {self.name}'s driver gives none")

    def refuse_clipboard_writes(self, origin):
        """Refuses the origin the clipboard where the browser lets a test say
        so, and returns True then. Firefox and WebKitGTK have no such switch
        (False), but refuse a write that no user's key or click asked for."""
        return False

    def activate(self):
        windows = wait_until(lambda: self.desktop.run(["xdotool", "search", "--onlyvisible", "--class",
                                                       self.window_class], check=False).stdout.split(),
                             what=f"the window of {self.name}")
        self.desktop.xdotool("windowactivate", "--sync", windows[-1])

    def title(self):
        return self.execute_script("return document.title")

    def responds(self):
        """Whether the browser still takes commands: a page can take it down
        (its driver then ends the session)."""
        try:
            return self.execute_script("return 1") == 1
        except (WebDriverException, RuntimeError, websocket.WebSocketException, OSError):
            return False

    # What marks the command line of a process that runs the browser's pages.
    page_process_mark = b""

    def root_process(self):
        """The pid of the process the browser's own processes descend from."""
        raise NotImplementedError

    def page_processes(self):
        """The pids of the processes that run the browser's pages."""
        children = {}
        for entry in pathlib.Path("/proc").iterdir():
            with contextlib.suppress(OSError, ValueError, IndexError):
                parent = int((entry / "stat").read_text().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry.name))
        found, todo = [], [self.root_process()]
        while todo:
            for child in children.get(todo.pop(), []):
                todo.append(child)
                with contextlib.suppress(OSError):
                    if self.page_process_mark in (pathlib.Path("/proc") / str(child) / "cmdline").read_bytes():
                        found.append(child)
        return found

    def close(self):
        shutil.rmtree(self.profile, ignore_errors=True)


class SeleniumBrowser(Browser):
    driver = None

    def open(self, url):
        self.driver.get(url)

    def reload(self):
        self.driver.refresh()

    def execute_script(self, body, *arguments):
        return self.driver.execute_script(body, *arguments)

    def close(self):
        if self.driver:
            with contextlib.suppress(WebDriverException):  # a session the browser ended already
                self.driver.quit()
        super().close()


class Chromium(SeleniumBrowser):
    name = "chromium"
    page_process_mark = b"--type=renderer"
    window_class = "chromium"

    def __init__(self, desktop, arguments=()):
        super().__init__(desktop)
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        screen = desktop.screen
        for argument in ("--kiosk", "--no-first-run", "--no-default-browser-check", "--password-store=basic",
                         "--force-color-profile=srgb", "--disable-features=Translate,MediaRouter",
                         "--window-position=0,0", f"--window-size={screen[0]},{screen[1]}",
                         f"--user-data-dir={self.profile}", *(["--no-sandbox"] if os.geteuid() == 0 else []),
                         *arguments):
            options.add_argument(argument)
        # No bars over the page: neither "controlled by automated software" nor the sandbox warning.
        options.add_experimental_option("excludeSwitches", ["enable-automation"])
        options.add_argument("--test-type")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=ChromeService(CHROMEDRIVER, env=desktop.env), options=options)

    def root_process(self):
        return self.driver.service.process.pid

    touched = False

    def open(self, url):
        # After touches (two fingers at once, at least), a tab's next page got
        # no touch events at all: such a page opens in a new tab.
        if self.touched:
            self.touched = False
            old = self.driver.current_window_handle
            self.driver.switch_to.new_window("tab")
            new = self.driver.current_window_handle
            self.driver.switch_to.window(old)
            self.driver.close()
            self.driver.switch_to.window(new)
            self.driver.execute_cdp_cmd("Page.bringToFront", {})  # and the keys' focus
        super().open(url)
        self.driver.get_log("browser")  # the log of the pages before

    def reload(self):
        super().reload()
        self.driver.get_log("browser")

    def devtools(self, method, params, why):
        self.touched |= method == "Input.dispatchTouchEvent"
        return self.driver.execute_cdp_cmd(method, params)

    def touch(self, paths):
        def dispatch(kind, points):
            self.devtools("Input.dispatchTouchEvent", {
                "type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for i, (x, y) in points]}, why="touch input")
        dispatch("touchStart", [(i, path[0]) for i, path in enumerate(paths)])
        for step in range(1, max(len(path) for path in paths)):
            time.sleep(0.01)
            dispatch("touchMove", [(i, path[min(step, len(path) - 1)]) for i, path in enumerate(paths)])
        dispatch("touchEnd", [])

    def errors(self):
        return "\n".join(entry["message"] for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE")

    def refuse_clipboard_writes(self, origin):
        self.driver.execute_cdp_cmd("Browser.setPermission", {
            "permission": {"name": "clipboard-write"}, "setting": "denied", "origin": origin})
        return True


class WebKit(SeleniumBrowser):
    name = "webkit"
    page_process_mark = b"WebKitWebProcess"
    window_class = "MiniBrowser"

    def __init__(self, desktop):
        super().__init__(desktop)
        options = WebKitOptions()
        options.binary_location = MINIBROWSER
        options.add_argument("--automation")
        options.add_argument("--full-screen")
        # Selenium's WebKitGTK driver takes no environment: its service is started here.
        self._service = WebKitService(WEBKIT_DRIVER, env=desktop.env, log_path=os.devnull)
        self._service.start()
        try:
            self.driver = RemoteWebDriver(command_executor=self._service.service_url, options=options)
        except BaseException:
            self._service.stop()
            raise

    def root_process(self):
        return self._service.process.pid

    def open(self, url):
        super().open(url)
        self.execute_script(ERROR_LOG)

    def reload(self):
        super().reload()
        self.execute_script(ERROR_LOG)

    def errors(self):
        return "\n".join(self.execute_script("return window.zorvantaErrors || []"))

    def touch(self, paths):
        pytest.skip("touch input: WebKitWebDriver gives a touch action to the page as the mouse")

    def close(self):
        super().close()
        self._service.stop()


class Firefox(Browser):
    """Firefox ESR over its WebDriver BiDi socket (--remote-debugging-port):
    one session, the one tab of the kiosk window."""

    name = "firefox"
    page_process_mark = b"-contentproc"
    window_class = "firefox"
    # Prefs of a quiet test profile beside those the remote agent sets itself.
    PREFS = {"browser.shell.checkDefaultBrowser": False, "browser.startup.homepage_override.mstone": "ignore",
             "browser.aboutwelcome.enabled": False, "datareporting.policy.dataSubmissionEnabled": False,
             "toolkit.telemetry.reportingpolicy.firstRun": False, "gfx.color_management.mode": 0}

    def __init__(self, desktop):
        super().__init__(desktop)
        profile = pathlib.Path(self.profile)
        (profile / "user.js").write_text("".join(f"user_pref({json.dumps(k)}, {json.dumps(v)});\n"
                                                 for k, v in self.PREFS.items()))
        # Started on a page, not on a blank tab, whose keys would go to the hidden address bar.
        self._process = subprocess.Popen(
            [FIREFOX, "--no-remote", "--profile", self.profile, "--kiosk", "--remote-debugging-port=0",
             "data:text/html,"], env=desktop.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._replies = {}
        self._log = []
        self._ids = itertools.count(1)
        self._socket = None
        self._closed = False
        try:
            server = profile / "WebDriverBiDiServer.json"
            address = json.loads(wait_until(lambda: server.exists() and server.read_text(), timeout=60,
                                            what="Firefox's remote protocol"))
            self._socket = websocket.create_connection(f"ws://{address['ws_host']}:{address['ws_port']}/session",
                                                       suppress_origin=True)
            threading.Thread(target=self._read, daemon=True).start()
            self._command("session.new", capabilities={})
            self._command("session.subscribe", events=["log.entryAdded"])
            self._context = self._command("browsingContext.getTree")["contexts"][0]["context"]
        except BaseException:
            self.close()
            raise

    def root_process(self):
        return self._process.pid

    def _read(self):
        while True:
            try:
                message = json.loads(self._socket.recv())
            except (websocket.WebSocketException, OSError, ValueError):
                self._closed = True
                for reply in list(self._replies.values()):
                    reply.put({"error": "the connection closed"})
                return
            if "id" in message:
                reply = self._replies.get(message["id"])  # none once its command gave up waiting
                if reply:
                    reply.put(message)
            elif message.get("method") == "log.entryAdded" and message["params"].get("level") == "error":
                self._log.append(message["params"].get("text") or "")

    def _command(self, method, **params):
        if self._closed:
            raise RuntimeError(f"Firefox: {method}: the connection closed")
        number = next(self._ids)
        self._replies[number] = queue.Queue()
        self._socket.send(json.dumps({"id": number, "method": method, "params": params}))
        try:
            reply = self._replies[number].get(timeout=60)
        except queue.Empty:
            raise RuntimeError(f"Firefox: {method}: no answer in 60 s") from None
        finally:
            del self._replies[number]
        if "error" in reply:
            raise RuntimeError(f"Firefox: {method}: {reply['error']}: {reply.get('message', '')}")
        return reply["result"]

    def open(self, url):
        self._command("browsingContext.navigate", context=self._context, url=url, wait="complete")
        self._log.clear()

    def reload(self):
        self._command("browsingContext.reload", context=self._context, wait="complete")
        self._log.clear()

    def execute_script(self, body, *arguments):
        # A promise's value once it settles, as WebDriver's classic Execute Script gives it.
        reply = self._command("script.callFunction", functionDeclaration=f"function() {{ {body} }}",
                              target={"context": self._context}, awaitPromise=True,
                              arguments=[local_value(a) for a in arguments])
        if reply["type"] == "exception":
            raise RuntimeError(f"Firefox: the page's script failed: {reply['exceptionDetails']['text']}")
        return python_value(reply["result"])

    def errors(self):
        return "\n".join(self._log)

    def touch(self, paths):
        if len(paths) > 1:
            pytest.skip("touch input: Firefox's remote protocol drops every finger but the first")
        (first_x, first_y), *rest = [(round(x), round(y)) for x, y in paths[0]]
        moves = [{"type": "pointerMove", "x": x, "y": y, "origin": "viewport", "duration": 10} for x, y in rest]
        finger = {"type": "pointer", "id": "finger", "parameters": {"pointerType": "touch"}, "actions": [
            {"type": "pointerMove", "x": first_x, "y": first_y, "origin": "viewport"},
            {"type": "pointerDown", "button": 0}, *moves, {"type": "pointerUp", "button": 0}]}
        self._command("input.performActions", context=self._context, actions=[finger])
        self._command("input.releaseActions", context=self._context)

    def close(self):
        if self._socket:
            try:
                self._command("browser.close")
            except (RuntimeError, websocket.WebSocketException, OSError):
                pass  # gone already
            self._socket.close()
        try:
            self._process.wait(10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        super().close()


def local_value(value):
    """A Python value as WebDriver BiDi sends it into a page."""
    if value is None:
        return {"type": "null"}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        return {"type": "number", "value": value}
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, (list, tuple)):
        return {"type": "array", "value": [local_value(v) for v in value]}
    return {"type": "object", "value": [[str(k), local_value(v)] for k, v in value.items()]}


def python_value(remote):
    """What a page returned, from WebDriver BiDi's form, as Selenium gives it."""
    kind, value = remote["type"], remote.get("value")
    if kind in ("undefined", "null"):
        return None
    if kind == "number":
        return {"NaN": float("nan"), "-0": -0.0, "Infinity": float("inf"), "-Infinity": float("-inf")}.get(
            value, value)
    if kind == "array":
        return [python_value(v) for v in value]
    if kind == "object":
        return {k if isinstance(k, str) else python_value(k): python_value(v) for k, v in value}
    return value


BROWSERS = {browser.name: browser for browser in (Chromium, Firefox, WebKit)}


def open_browser(engine, desktop):
    return BROWSERS[engine](desktop)


@contextlib.contextmanager
def browser_on_a_desktop(engine, **desktop_args):
    """A browser of the engine on a private desktop of its own; both go at the end."""
    with Desktop(**desktop_args) as desktop:
        browser = open_browser(engine, desktop)
        try:
            yield browser
        finally:
            browser.close()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass


class Site:
    """The site's folder served on 127.0.0.1 at a port the system picks;
    `types` names other media types for some file name extensions."""

    def __init__(self, folder, types=None):
        handler = functools.partial(type("Handler", (QuietHandler,), {
            "extensions_map": {**QuietHandler.extensions_map, **(types or {})}}), directory=str(folder))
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

    @property
    def returncode(self):
        return self.poll()

    def wait(self, timeout):
        wait_until(lambda: self.poll() is not None, timeout=timeout, what="the program to end")
        return self.poll()

    def kill(self):
        pass


class WebProgram(ProgramWindow):
    """The toy in a page of `browser`: `window` is its canvas, the menu its
    own element; `driver` asks the page."""

    def __init__(self, browser, site_folder, timeout=30):
        self.desktop = browser.desktop
        self.driver = browser
        self.scale = 1
        self.size = WINDOW_SIZE
        self.window = "canvas"
        self._site = Site(site_folder)
        self.proc = PageProgram(self)
        try:
            browser.open(self._site.url)
            self._wait_for_toy(timeout)
        except BaseException:
            self.stop()
            raise

    def _wait_for_toy(self, timeout):
        wait_until(lambda: self._rect("canvas:not([hidden])"), timeout=timeout, what="the canvas")
        self.driver.activate()
        middle = (SURFACE[0] + SURFACE_SIZE[0] // 2, SURFACE[1] + SURFACE_SIZE[1] // 2)
        self.wait_for_picture(lambda image: image.getpixel(middle) == SILVER, what="the canvas painted")

    @property
    def url(self):
        return self._site.url

    def stop_serving(self):
        """The site's server stops: the browser finds nothing at its address."""
        self._site.close()

    def caches(self):
        """The names of the page's caches."""
        return self.driver.execute_script("return caches.keys()")

    def wait_for_offline_copy(self, cache):
        """Waits until the service worker controls the page with the site's files in `cache`, and no other."""
        def copied():
            return self.driver.execute_script(
                "if (!navigator.serviceWorker.controller) return null;"
                "return caches.keys().then(names => names.length === 1 && names[0] === arguments[0] ?"
                "  caches.open(names[0]).then(cache => cache.keys()).then(keys => keys.length) : null)",
                cache)
        return wait_until(copied, timeout=30, what=f"the offline copy in {cache}")

    def reload(self, timeout=30):
        """Reloads the page and waits for the toy to start again."""
        self.driver.reload()
        self._wait_for_toy(timeout)

    def touch(self, *paths):
        """Fingers on the page, each path a list of page points (see Browser.touch)."""
        self.driver.touch(paths)

    def tap(self, x, y):
        """A tap of one finger on a client point of the toy."""
        self.touch([self.point(x, y)])

    @contextlib.contextmanager
    def frozen(self):
        """Stops the page's processes while the body gives input (which must not ask the page anything):
        the browser hands all of it to the page when it runs on."""
        processes = self.driver.page_processes()
        for pid in processes:
            with contextlib.suppress(ProcessLookupError):  # a spare page process the browser let go meanwhile
                os.kill(pid, signal.SIGSTOP)
        try:
            yield
        finally:
            for pid in processes:
                with contextlib.suppress(ProcessLookupError):
                    os.kill(pid, signal.SIGCONT)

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
        return self.driver.title()

    def errors(self):
        return self.driver.errors()

    def release_held_buttons(self):
        """Lets go of the buttons a failed test left held, which would stay
        held for the next page; only those: a release is a user's gesture."""
        with contextlib.closing(display.Display(self.desktop.display)) as server:
            held = server.screen().root.query_pointer().mask
        for button, mask in ((1, X.Button1Mask), (2, X.Button2Mask), (3, X.Button3Mask)):
            if held & mask:
                self.desktop.xdotool("mouseup", button)

    def stop(self):
        """Leaves the browser on a blank page, which the next page's first frame replaces."""
        if self._site:
            self.driver.open("about:blank")
            self.release_held_buttons()
            self._site.close()
            self._site = None


def site_folder():
    return pathlib.Path(os.environ["ZORVANTA_WEB_SITE"])

"""The web program's figures for docs/benchmarks.md, in Chromium shown in a
window (kiosk, on a private Xvfb desktop with openbox, as the end-to-end tests
run it; not headless, whose rendering skips the compositor):
  - time to the first painted frame (from navigation to the first animation
    frame whose canvas shows the silver screen) of the site against two bare
    pages that paint one 401 x 328 canvas, one through an ImageData as the
    toy's paint goes (bare.html), one with a single fillRect (bare-fill.html),
    all served alike from 127.0.0.1, HTTP cache off, interleaved loads, one
    unmeasured warm-up each; medians and their ratios;
  - the transferred size of the site (.wasm + .js + page, each gzipped);
  - key-to-pixel: from a key's event in the page to the frame whose canvas
    shows its segment, over many keys, median.
usage: web_bench.py SITE_FOLDER [--runs N] [--json FILE]"""

import argparse
import functools
import gzip
import http.server
import json
import pathlib
import shutil
import statistics
import sys
import tempfile
import threading

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "e2e"))
from browser import Chromium  # noqa: E402
from desktop import Desktop  # noqa: E402

BARE_PAGES = {name: pathlib.Path(__file__).resolve().parent / "web" / f"{name}.html" for name in ("bare", "bare-fill")}
SITE_FILES = ("index.html", "page.js", "page.css", "Zorvanta.js", "Zorvanta.wasm")


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=str(folder)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


# Installed in every new document: the time of the first animation frame at
# which a shown canvas has the silver screen painted at its centre. The time
# is when that frame's callbacks run, not the frame's own timestamp: that is
# the vsync it was begun for, which a page whose script held the main thread
# meanwhile (the site's start-up) renders well after.
FRAME_WATCH = """
requestAnimationFrame(function watch() {
  const canvas = document.querySelector("canvas:not([hidden])");
  const middle = canvas && canvas.width && canvas.getContext("2d").getImageData(200, 156, 1, 1).data;
  if (middle && middle[0] === 192) window.firstPaintedFrame = performance.now();
  else requestAnimationFrame(watch);
});"""

FIRST_PAINT = """
const done = arguments[0];
const look = () => (window.firstPaintedFrame !== undefined ? done(window.firstPaintedFrame) : setTimeout(look, 5));
look();"""


# Sends Right as a keydown event to the page (the path a real key takes from
# the browser's handler on) and waits for the frame whose canvas shows the
# new pixel; returns the milliseconds between.
KEY_TO_PIXEL = """
const [x, y, done] = arguments;
const context = document.querySelector("canvas").getContext("2d", { willReadFrequently: true });
const pressed = performance.now();
dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowRight", code: "ArrowRight" }));
const frame = (now) => {
  if (context.getImageData(x, y, 1, 1).data[0] === 128) done(now - pressed);
  else requestAnimationFrame(frame);
};
requestAnimationFrame(frame);"""


def first_paint(driver, url):
    driver.get(url)
    return driver.execute_async_script(FIRST_PAINT)


def key_to_pixel(driver, url, keys):
    driver.get(url)
    driver.execute_async_script("const done = arguments[0]; const look = () => "
                                "document.querySelector('canvas:not([hidden])') ? done() : setTimeout(look, 10); look();")
    times = []
    for n in range(1, keys + 1):
        # The pen starts at the surface's centre (53 + 147, 53 + 103); the n-th Right draws to x + n.
        times.append(driver.execute_async_script(KEY_TO_PIXEL, 53 + 147 + n, 53 + 103))
    return times


def transferred_size(site):
    sizes = {name: len(gzip.compress((site / name).read_bytes(), 9)) for name in SITE_FILES}
    return sizes, sum(sizes.values())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site", type=pathlib.Path)
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--keys", type=int, default=40)
    parser.add_argument("--json")
    args = parser.parse_args()
    bare_folder = tempfile.mkdtemp()
    for page in BARE_PAGES.values():
        shutil.copy(page, bare_folder)
    site_server, site_url = serve(args.site)
    bare_server, bare_url = serve(bare_folder)
    urls = {"site": site_url, **{name: f"{bare_url}{name}.html" for name in BARE_PAGES}}
    desktop = Desktop()
    browser = None
    try:
        browser = Chromium(desktop, ["--disable-http-cache"])
        driver = browser.driver
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FRAME_WATCH})
        for url in urls.values():  # warm-ups, not measured
            first_paint(driver, url)
        times = {name: [] for name in urls}
        for _ in range(args.runs):  # interleaved, so all see the same machine
            for name, url in urls.items():
                times[name].append(first_paint(driver, url))
        keys = key_to_pixel(driver, site_url, args.keys)
    finally:
        if browser:
            browser.close()
        desktop.close()
        site_server.shutdown()
        bare_server.shutdown()
        shutil.rmtree(bare_folder, ignore_errors=True)
    sizes, total = transferred_size(args.site)
    site = statistics.median(times["site"])
    first_paint_ms = {"site_median": site, "site": times["site"]}
    for name in BARE_PAGES:
        first_paint_ms.update({f"{name}_median": statistics.median(times[name]),
                               f"{name}_ratio": site / statistics.median(times[name]), name: times[name]})
    result = {
        "first_paint_ms": first_paint_ms,
        "gzip_bytes": {"files": sizes, "total": total},
        "key_to_pixel_ms": {"median": statistics.median(keys), "max": max(keys), "keys": len(keys)},
    }
    print(json.dumps({k: {kk: vv for kk, vv in v.items() if not isinstance(vv, list)} for k, v in result.items()},
                     indent=2))
    for name in BARE_PAGES:
        print(f"windowed first painted frame, site / {name}.html: {first_paint_ms[f'{name}_ratio']:.2f}")
    if args.json:
        pathlib.Path(args.json).write_text(json.dumps(result, indent=2))


if __name__ == "__main__":
    main()

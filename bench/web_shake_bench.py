"""The web program's shake in each browser engine installed here, windowed on a
private X desktop (Xvfb with openbox, as the end-to-end tests use; not
headless, whose frames skip the compositor): the site is served on 127.0.0.1
with bench/web/shake_probe.js in its page, which shakes the toy with F1 again
and again and posts, for each shake, the time from its first jolt to its
restore and how many positions the animation frames showed. No driver: the
browser opens the page by itself, so every engine is measured alike.
Prints the median per engine against the desktop's 51 x 10 ms = 510 ms.
usage: web_shake_bench.py SITE_FOLDER [--shakes N] [--json FILE]"""

import argparse
import functools
import http.server
import json
import pathlib
import queue
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "e2e"))
from desktop import Desktop  # noqa: E402

PROBE = pathlib.Path(__file__).resolve().parent / "web" / "shake_probe.js"
IDEAL_MS = 51 * 10
FIREFOX_PREFS = {  # a fresh profile's first-run pages and questions, none of which the page needs
    "browser.shell.checkDefaultBrowser": False,
    "browser.aboutwelcome.enabled": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
}


# How each engine opens a page windowed over the whole screen, with a fresh profile.
def chromium(url, profile, screen):
    return [EXECUTABLES[chromium], "--kiosk", "--no-first-run", "--no-default-browser-check", "--password-store=basic",
            "--no-sandbox", "--test-type", "--window-position=0,0", f"--window-size={screen[0]},{screen[1]}",
            f"--user-data-dir={profile}", url]


def firefox(url, profile, screen):
    (profile / "user.js").write_text("".join(f'user_pref("{name}", {json.dumps(value)});\n'
                                             for name, value in FIREFOX_PREFS.items()))
    return [EXECUTABLES[firefox], "--kiosk", "--no-remote", "--profile", str(profile), url]


def webkit(url, profile, screen):
    return [EXECUTABLES[webkit], "--full-screen", url]


ENGINES = {"Chromium": chromium, "Firefox ESR": firefox, "WebKitGTK (MiniBrowser)": webkit}
EXECUTABLES = {chromium: "/usr/bin/chromium", firefox: "/usr/bin/firefox-esr",
               webkit: "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"}


def handler(site, results):
    probe = f"<script>{PROBE.read_text()}</script>"

    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

        def log_message(self, *args):
            pass

        def do_GET(self):
            if self.path.split("?")[0] not in ("/", "/index.html"):
                super().do_GET()
                return
            # The probe right after page.js, so it sees the page before the program starts.
            page = (site / "index.html").read_text().replace('<script src="page.js"></script>',
                                                            '<script src="page.js"></script>' + probe)
            body = page.encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_POST(self):
            results.put(json.loads(self.rfile.read(int(self.headers["Content-Length"]))))
            self.send_response(204)
            self.end_headers()

    return functools.partial(Handler, directory=str(site))


def shakes_in(site, command, query, timeout):
    """Opens the page in a browser on a desktop of its own; returns what the probe posted, or None."""
    results = queue.Queue()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler(site, results))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    desktop = Desktop()
    profile = pathlib.Path(tempfile.mkdtemp(prefix="zorvanta-bench-"))
    page = f"http://127.0.0.1:{server.server_address[1]}/{query}"
    browser = subprocess.Popen(command(page, profile, desktop.screen), env=dict(desktop.env, HOME=str(profile)),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        return results.get(timeout=timeout)
    except queue.Empty:
        return None
    finally:
        browser.terminate()
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            browser.kill()
        desktop.close()
        server.shutdown()
        server.server_close()
        shutil.rmtree(profile, ignore_errors=True)


def summary(shakes):
    ms = [shake["ms"] for shake in shakes]
    return {"median_ms": round(statistics.median(ms), 1), "min_ms": round(min(ms), 1), "max_ms": round(max(ms), 1),
            "ratio_to_510": round(statistics.median(ms) / IDEAL_MS, 3),
            "positions_median": statistics.median(shake["positions"] for shake in shakes),
            "frames_median": statistics.median(shake["frames"] for shake in shakes),
            "longest_jolt_ms_median": round(statistics.median(shake["longest_jolt_ms"] for shake in shakes), 1),
            "shakes": len(shakes)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site", type=pathlib.Path)
    parser.add_argument("--shakes", type=int, default=21)
    parser.add_argument("--json")
    args = parser.parse_args()
    report = {}
    for name, command in ENGINES.items():
        executable = EXECUTABLES[command]
        if not pathlib.Path(executable).exists():
            print(f"{name}: not measured, {executable} is not installed")
            continue
        posted = shakes_in(args.site, command, f"?shakes={args.shakes}", timeout=60 + 2 * args.shakes)
        if not posted:
            print(f"{name}: not measured, the page posted no result")
            continue
        report[name] = {"browser": posted["browser"], **summary(posted["shakes"]), "runs": posted["shakes"]}
        figures = report[name]
        print(f"{name}: shake {figures['median_ms']} ms median of {figures['shakes']} "
              f"({figures['min_ms']} - {figures['max_ms']}), {figures['ratio_to_510']} x 510 ms; "
              f"{figures['positions_median']} positions shown in {figures['frames_median']} frames; "
              f"longest jolt {figures['longest_jolt_ms_median']} ms (median)")
    if args.json:
        pathlib.Path(args.json).write_text(json.dumps(report, indent=2))


if __name__ == "__main__":
    main()

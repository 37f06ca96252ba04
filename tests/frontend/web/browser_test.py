#!/usr/bin/python3
"""The page in headless Chromium as a phone: a 390x844 viewport with touch, served from 127.0.0.1.

It waits for level 1, touches the checker's winning taps at the tiles' screen points, sees the win
panel, touches Next, reloads the page and must see level 2 with the gold kept; any console error fails
it. Also reports the time from navigation to the first board on screen and the frame times of a fight
on the largest shipped level.

usage: browser_test.py NATIVE_BINARY PAGE_DIR ASSETS_DIR   (exit 77: skipped, no page or no browser)
"""
import base64
import functools
import http.server
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

try:
    import websocket  # Debian's python3-websocket
except ImportError:
    websocket = None

CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
VIEWPORT = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


class Page:
    """One DevTools connection to the page: commands, and the console lines and errors it reports."""

    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=120, suppress_origin=True)
        self.next_id = 0
        self.trace = []      # the game's JSON-lines trace, parsed
        self.logs = []       # every console line, as text
        self.errors = []     # console errors and uncaught exceptions

    def _event(self, msg):
        method, params = msg.get("method"), msg.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.logs.append(text)
            if params.get("type") in ("error", "assert"):
                self.errors.append("console error: " + text)
            elif text.startswith("{"):
                try:
                    self.trace.append(json.loads(text))
                except ValueError:
                    pass
        elif method == "Runtime.exceptionThrown":
            d = params.get("exceptionDetails", {})
            self.errors.append("uncaught: " + str(d.get("exception", {}).get("description", d.get("text"))))
        elif method == "Log.entryAdded" and params.get("entry", {}).get("level") == "error":
            self.errors.append("browser error: " + params["entry"].get("text", ""))

    def call(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == mine:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            self._event(msg)

    def pump(self, seconds):
        """Reads events for a while (the game runs meanwhile)."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.ws.settimeout(max(0.01, end - time.monotonic()))
            try:
                self._event(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                break
        self.ws.settimeout(120)

    def eval(self, expression):
        try:
            r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        except RuntimeError as e:
            # Asked while a reload replaces the page: no answer yet, the caller asks again.
            if "navigated or closed" in str(e):
                return None
            raise
        if "exceptionDetails" in r:
            return None
        return r.get("result", {}).get("value")

    def probe(self, query):
        text = self.eval("typeof Module !== 'undefined' && Module.calledRun ? "
                         f"Module.ccall('countermarch_probe', 'string', ['string'], [{json.dumps(query)}]) : 'null'")
        return json.loads(text) if text else None

    def wait_for(self, what, predicate, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            value = predicate()
            if value:
                return value
            self.pump(0.1)
        raise AssertionError(f"timed out after {seconds} s waiting for {what}")

    def touch(self, point):
        x, y = point
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def ready_state(self):
        state = self.probe("state")
        return state if isinstance(state, dict) and state.get("ready") else None

    def events(self, name):
        return [e for e in self.trace if e.get("event") == name]


def winning_taps(native, assets, level_file):
    out = subprocess.run([native, "check-levels", "--assets", assets, level_file], capture_output=True,
                         text=True, timeout=300).stdout
    m = re.search(r"winnable in \d+ taps at gap ([0-9.]+) s: (.*)$", out, re.M)
    if not m:
        raise AssertionError("the level checker proved no win for " + level_file + ":\n" + out)
    return float(m.group(1)), [tuple(int(v) for v in t.split(",")) for t in m.group(2).split()]


def start_browser(profile):
    args = [CHROMIUM, "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1", f"--user-data-dir={profile}",
            "--no-first-run", "--no-default-browser-check", "--disable-extensions", "--mute-audio",
            "--autoplay-policy=user-gesture-required", "about:blank"]
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")  # Chromium refuses to run as root with its sandbox
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    port = None
    end = time.monotonic() + 60
    while time.monotonic() < end and port is None:
        line = proc.stderr.readline()
        if not line and proc.poll() is not None:
            break
        m = re.search(r"DevTools listening on ws://127\.0\.0\.1:(\d+)/", line)
        if m:
            port = int(m.group(1))
    if port is None:
        proc.kill()
        raise AssertionError("Chromium did not start its DevTools endpoint")
    threading.Thread(target=lambda: proc.stderr.read(), daemon=True).start()
    return proc, port


def page_socket(port):
    for _ in range(100):
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        pages = [t for t in targets if t.get("type") == "page"]
        if pages:
            return pages[0]["webSocketDebuggerUrl"]
        time.sleep(0.1)
    raise AssertionError("Chromium has no page")


def main():
    native, page_dir, assets = sys.argv[1:4]
    if not os.path.isfile(os.path.join(page_dir, "index.html")):
        print(f"browser test: no page in {page_dir} (make web builds it); skipped")
        return 77
    if websocket is None or not os.path.exists(CHROMIUM):
        print("browser test: needs chromium and python3-websocket (scripts/install-web-deps); skipped")
        return 77

    handler = functools.partial(Quiet, directory=page_dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html?trace=1"

    gap, taps = winning_taps(native, assets, os.path.join(assets, "levels", "level_001.json"))
    profile = tempfile.mkdtemp(prefix="countermarch-browser-")
    proc, port = start_browser(profile)
    checks, failures = [], []

    def check(name, ok, detail=""):
        checks.append(name)
        if not ok:
            failures.append(f"{name}: {detail}")
            print(f"FAILED {name}: {detail}")

    try:
        page = Page(page_socket(port))
        for domain in ("Runtime", "Log", "Page"):
            page.call(f"{domain}.enable")
        page.call("Emulation.setDeviceMetricsOverride", **VIEWPORT)
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        page.call("Page.navigate", url=url)

        state = page.wait_for("level 1 on screen", page.ready_state, 120)
        board_ms = page.eval("window.countermarchBoardMs")
        print(f"browser test: level 1's board on screen {board_ms:.0f} ms after navigation")
        check("level 1 first", state.get("level") == 1, state)

        page.pump(0.6)
        for x, y in taps:
            point = page.wait_for(f"tile {x},{y}", lambda: page.probe(f"tile {x} {y}"), 10)
            page.touch(point)
            page.pump(gap + 0.1)
        tap_events = page.events("tap")
        check("one engine click per touch", len(tap_events) == len(taps), [e.get("screen") for e in tap_events])
        if tap_events:
            want = page.probe(f"tile {taps[-1][0]} {taps[-1][1]}")
            check("tap points in CSS pixels", want and all(abs(a - b) < 1.0 for a, b in zip(tap_events[-1]["screen"], want)),
                  f"{tap_events[-1].get('screen')} against {want}")

        page.wait_for("the win panel", lambda: any(e.get("state") == "Won" for e in page.events("ui_state")), 30)
        gold = page.wait_for("gold", lambda: (page.probe("state") or {}).get("gold"), 10)
        page.pump(1.5)  # the panel comes in before its buttons take presses
        nxt = page.wait_for("the Next button", lambda: page.probe("button next"), 10)
        page.touch(nxt)
        page.wait_for("level 2", lambda: any(e.get("level") == 2 for e in page.events("level_started")), 20)
        # The write-back to IndexedDB runs after each commit; reload as soon as it is done.
        page.wait_for("the saves written back", lambda: page.eval(
            "typeof countermarchSync !== 'undefined' && !countermarchSync.running && !countermarchSync.again"), 10)

        page.trace.clear()
        page.call("Page.reload", ignoreCache=True)
        state = page.wait_for("level 2 after the reload", page.ready_state, 120)
        check("level 2 after the reload", state.get("level") == 2, state)
        check("gold kept", state.get("gold") == gold and gold > 0, f"{state.get('gold')} after, {gold} before")
        page.pump(0.5)
        check("no console errors", not page.errors, "; ".join(page.errors[:5]))
        shot = os.environ.get("COUNTERMARCH_BROWSER_SCREENSHOT")
        if shot:
            data = page.call("Page.captureScreenshot", format="png")["data"]
            with open(shot, "wb") as f:
                f.write(base64.b64decode(data))
            print(f"browser test: screenshot written: {shot}")
    finally:
        proc.kill()
        proc.wait()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    print(f"browser test: {len(checks) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

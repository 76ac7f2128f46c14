"""The page in a headless browser for the page tests: Debian's chromium (page_driver.js, over
playwright-core) or firefox-esr (page_driver_firefox.js, over puppeteer-core and WebDriver
BiDi), and the page it shows, read the way tmux_pane reads a terminal: the 25 rows, the cursor,
and keys typed and pressed.

Every wait polls what the page shows (every 20 ms, up to a generous timeout), never a fixed
sleep alone.
"""
import functools
import http.server
import json
import os
import pathlib
import shutil
import subprocess
import sys
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import polling  # noqa: E402

DRIVERS = {"chromium": "page_driver.js", "firefox": "page_driver_firefox.js"}
PACKAGES = {"chromium": "playwright-core", "firefox": "puppeteer-core"}
TIMEOUT_SECONDS = 15.0
SKIP_RETURN_CODE = 77
ROWS = 25
WINDOW_ROWS = 24


# The engine the tests drive: "chromium" unless a test file is given --engine firefox.
ENGINE = "chromium"


def browser_executable(engine=None):
    """The browser to drive: OCTALOOP_CHROMIUM or OCTALOOP_FIREFOX when set, else Debian's
    chromium or firefox-esr on the PATH."""
    engine = engine or ENGINE
    if engine == "firefox":
        return os.environ.get("OCTALOOP_FIREFOX") or shutil.which("firefox-esr")
    return os.environ.get("OCTALOOP_CHROMIUM") or shutil.which("chromium")


def skip_without_browser():
    missing = []
    if not browser_executable():
        missing.append("firefox-esr" if ENGINE == "firefox" else "chromium")
    if not os.path.isdir(os.path.join(HERE, "node_modules", PACKAGES[ENGINE])):
        missing.append("%s (npm ci in tests/web)" % PACKAGES[ENGINE])
    if missing:
        print("not installed: %s: skipped" % ", ".join(missing))
        sys.exit(SKIP_RETURN_CODE)


def chromium_only(test):
    """Marks a test (or a class of them) that needs what only chromium's driver gives: Chrome's
    own protocol (a key with a given code, an input method's composition), media emulation
    (print, forced colours, reduced motion) or a phone's profile. A run in another engine leaves
    it out."""
    test.chromium_only = True
    return test


def cases_for_the_engine(module):
    """The names (class.method) of the module's cases that run in ENGINE; every one in
    chromium."""
    names = []
    for case in _cases(unittest.defaultTestLoader.loadTestsFromModule(module)):
        method = getattr(case, case._testMethodName)
        if ENGINE == "chromium" or not (getattr(method, "chromium_only", False) or
                                        getattr(type(case), "chromium_only", False)):
            names.append(case.id().split(".", 1)[1])
    return names


def _cases(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from _cases(test)
        else:
            yield test


def take_arguments(argv):
    """Reads PAGE [--engine chromium|firefox] [CASE ...] off the command line: sets ENGINE and
    gives the page's path and the cases named."""
    global ENGINE
    arguments = argv[1:]
    if "--engine" in arguments:
        at = arguments.index("--engine")
        ENGINE = arguments[at + 1]
        del arguments[at:at + 2]
    return os.path.abspath(arguments[0]), arguments[1:]


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve_folder(test, folder):
    """`folder` served on 127.0.0.1 for the length of `test`; gives the server's address
    (http://127.0.0.1:PORT)."""
    handler = functools.partial(_QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    test.addCleanup(server.server_close)
    test.addCleanup(server.shutdown)
    return "http://127.0.0.1:%d" % server.server_port


def page_url(html_path, query=""):
    return pathlib.Path(os.path.abspath(html_path)).as_uri() + query


def wait_for(condition, what, timeout=TIMEOUT_SECONDS):
    """Polls condition() until it gives something true, and gives that; fails after timeout."""
    return polling.wait_for(condition, what, timeout)


def wait_until_equal(get, expected, timeout=TIMEOUT_SECONDS):
    """Polls get() until it equals `expected` or the timeout passes; gives the last value, so
    that the caller's assertEqual shows the difference when it never came."""
    deadline = time.monotonic() + timeout
    while True:
        value = get()
        if value == expected or time.monotonic() > deadline:
            return value
        time.sleep(polling.POLL_SECONDS)


def page_screen(rows):
    """The page's 25 rows after the program wrote `rows` (each row of output in order, the
    cursor's row last) from the top-left cell of a fresh screen. The text window is rows 0 to 23
    and scrolls; row 24 lies outside it and output never reaches it, so it stays blank. A
    terminal scrolls all its rows instead, which is why its screen after the same run holds one
    row more of the output."""
    window = list(rows[-WINDOW_ROWS:])
    return window + [""] * (ROWS - len(window))


class Browser:
    """One headless browser of ENGINE for a test module; open() shows the page in a fresh
    tab."""

    def __init__(self):
        self.engine = ENGINE
        self.process = subprocess.Popen(
            ["node", DRIVERS[ENGINE], browser_executable()], cwd=HERE, stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, text=True)

    def call(self, name, **arguments):
        self.process.stdin.write(json.dumps(dict(arguments, name=name)) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError("the page driver has ended")
        answer = json.loads(line)
        if "error" in answer:
            raise AssertionError("page driver, %s: %s" % (name, answer["error"]))
        return answer["value"]

    def open(self, url, width=None, height=None, phone=False, slowdown=None, **more):
        """A window of width x height (1280x720 unless given); `phone`: touch and a mobile
        viewport, as on a phone; `slowdown`: the processor that many times slower (chromium);
        chromium's driver also takes `init` (a script run before the page's) and `javascript`
        (False turns scripts off)."""
        self.call("open", url=url, width=width, height=height, phone=phone, slowdown=slowdown,
                  **more)
        return Page(self)

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)


class Page:
    """The page as the tests see it."""

    def __init__(self, browser):
        self.call = browser.call

    def screen(self):
        """The 25 rows of the screen element's text, trailing blanks removed."""
        rows = self.call("screen").split("\n")
        return [row.rstrip() for row in rows]

    def cursor(self):
        """(column, row, shown)."""
        return tuple(self.call("cursor"))

    def state(self):
        return self.call("state")

    def ended_note(self):
        """What the page says beside the screen once the dialogue has ended; None before."""
        return self.call("ended_note")

    def where(self):
        """The page's scroll position, the focused element's id, its address, and whether it
        is still the document that was opened (a reload would lose the mark set by mark())."""
        return self.call("where")

    def type(self, text):
        self.call("type", text=text)

    def press(self, *keys):
        """Keys by their playwright names: "Backspace", "Control+Pause", "F5" ..."""
        self.call("press", keys=list(keys))

    def paste(self, text):
        self.call("paste", text=text)

    def insert_text(self, text):
        """Text as a phone's keyboard gives it: input events without key presses."""
        self.call("insert_text", text=text)

    def evaluate(self, script):
        """The value of a JavaScript expression in the page."""
        return self.call("evaluate", script=script)

    def cdp(self, method, **params):
        return self.call("cdp", method=method, params=params)

    def wait_for_row(self, text):
        """Waits until a row reads exactly `text` (trailing blanks aside); gives its index."""
        def find():
            rows = self.screen()
            return rows.index(text) + 1 if text in rows else 0
        return wait_for(find, "a row reading %r" % text) - 1

    def zoom_to(self, zoom, width=1280, height=800):
        """The browser's zoom as Chrome's protocol gives it: a window of width x height device
        pixels, `zoom` device pixels to a CSS pixel (chromium)."""
        self.cdp("Emulation.setDeviceMetricsOverride", width=round(width / zoom),
                 height=round(height / zoom), deviceScaleFactor=zoom, mobile=False)
        wait_for(lambda: self.evaluate("window.devicePixelRatio") == zoom, "the zoom")

    def break_and_run_again(self):
        """Ends the run with the break key and starts the next, which chooses its columns."""
        self.press("Control+Backslash")
        self.wait_for_state("ended")
        self.call("click", selector="#run-again")

    def wait_for_state(self, state):
        wait_for(lambda: self.state() == state, "the page's state " + state)

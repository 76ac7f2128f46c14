"""The page in Debian's chromium, headless, for the page tests: a browser of the tests' own
(page_driver.js, over playwright-core) and the page it shows, read the way tmux_pane reads a
terminal: the 25 rows, the cursor, and keys typed and pressed.

Every wait polls what the page shows (every 20 ms, up to a generous timeout), never a fixed
sleep alone.
"""
import json
import os
import pathlib
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import polling  # noqa: E402

DRIVER = os.path.join(HERE, "page_driver.js")
TIMEOUT_SECONDS = 15.0
SKIP_RETURN_CODE = 77
ROWS = 25
WINDOW_ROWS = 24


def chromium_executable():
    """The browser to drive: OCTALOOP_CHROMIUM when set, else Debian's chromium on the PATH."""
    return os.environ.get("OCTALOOP_CHROMIUM") or shutil.which("chromium")


def skip_without_browser():
    missing = []
    if not chromium_executable():
        missing.append("chromium")
    if not os.path.isdir(os.path.join(HERE, "node_modules", "playwright-core")):
        missing.append("playwright-core (npm ci in tests/web)")
    if missing:
        print("not installed: %s: skipped" % ", ".join(missing))
        sys.exit(SKIP_RETURN_CODE)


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
    """One headless chromium for a test module; open() shows the page in a fresh tab."""

    def __init__(self):
        self.process = subprocess.Popen(
            ["node", DRIVER, chromium_executable()], cwd=HERE, stdin=subprocess.PIPE,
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

    def open(self, url, width=None, height=None, phone=False):
        """A window of width x height (1280x720 unless given); `phone`: touch and a mobile
        viewport, as on a phone."""
        self.call("open", url=url, width=width, height=height, phone=phone)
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

    def wait_for_state(self, state):
        wait_for(lambda: self.state() == state, "the page's state " + state)

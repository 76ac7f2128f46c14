#!/usr/bin/env python3
"""Resizing the terminal while an answer is typed keeps the answer whole and erasable: after the
resize the rows of the current entry (its prompt, "? " and what was typed) are drawn again, as
after `fg`, and typing and erasing go on from them, across the rows a narrower terminal wraps.

Usage: resize_entry_test.py PATH_TO_OCTALOOP
Two terminals: xterm.js (headless, as pinned in xterm/package.json; `npm ci` there), which cuts
the cursor's row when narrowed, driven over a pseudo-terminal of the test's own; and tmux, which
wraps it again. The file is skipped (exit 77) where tmux, node or the pinned xterm.js is missing.
Expected rows come from the entry's text cut at the terminal's width, not from a run.
"""
import fcntl
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import termios
import unittest

import acceptance_support as accept
import tmux_pane
import tmux_test_case

HERE = os.path.dirname(os.path.abspath(__file__))
XTERM = os.path.join(HERE, "xterm")
DRIVER = os.path.join(XTERM, "xterm_driver.js")

ANSWERS = accept.EXAMPLE_ONE[0]  # the third answer, typed as "0.7" and then "5"
THIRD = accept.entry_row(2, "")  # 63 characters: at 40 columns it fills a row and more
TYPED_ON = "1234567890123456"  # typed after the resize: the entry then passes column 80


def cut(text, columns):
    """`text` as a terminal of `columns` that wraps by itself shows it, from its column 0."""
    return [text[i:i + columns].rstrip() for i in range(0, len(text), columns)] or [""]


class xterm_js:
    """xterm.js headless on the master side of a pseudo-terminal, the program on its slave side
    (its controlling terminal, so a resize reaches it as SIGWINCH)."""

    def __init__(self, program, columns=80):
        self.master, slave = os.openpty()
        self.set_size(slave, columns)
        self.driver = subprocess.Popen(["node", DRIVER, str(self.master)], cwd=XTERM,
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       pass_fds=(self.master,), text=True)

        def own_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        env = {k: v for k, v in os.environ.items() if k not in ("87", "CGASNOWCHK")}
        env["TERM"] = "xterm-256color"
        self.program = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=slave,
                                        preexec_fn=own_terminal, env=env, close_fds=True)
        os.close(slave)

    def command(self, **what):
        self.driver.stdin.write(json.dumps(what) + "\n")
        self.driver.stdin.flush()
        return json.loads(self.driver.stdout.readline())

    def set_size(self, fd, columns, rows=25):
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    # What a test needs of a terminal.
    def type(self, text):
        self.command(type=text)

    def backspace(self, count=1):
        self.command(type="\x7f" * count)

    def resize(self, columns, rows=25):
        self.command(resize=columns, rows=rows)
        self.set_size(self.master, columns, rows)  # the kernel sends SIGWINCH to the program

    def signal(self, number):
        self.program.send_signal(number)

    def rows(self):
        return [row.rstrip() for row in self.command(screen=True)["rows"]]

    def cursor(self):
        return tuple(self.command(screen=True)["cursor"])

    def wait_for_row(self, text):
        return tmux_pane.wait_for_row_in(self.rows, text)

    def wait_for_end(self):
        return self.program.wait(timeout=tmux_pane.TIMEOUT_SECONDS)

    def close(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        self.driver.stdin.close()
        self.driver.wait(timeout=10)
        os.close(self.master)


class tmux_terminal:
    """The same steps on a tmux pane."""

    def __init__(self, case, columns=80):
        self.server = case.server
        self.pane = case.start(width=columns)

    def type(self, text):
        self.pane.type(text)

    def backspace(self, count=1):
        for _ in range(count):
            self.pane.press("BSpace")

    def resize(self, columns, rows=25):
        self.server.tmux("resize-window", "-t", self.pane.name, "-x", str(columns), "-y",
                         str(rows))

    def signal(self, number):
        self.pane.signal(number)

    def rows(self):
        return self.pane.screen()

    def cursor(self):
        return self.pane.cursor()[:2]

    def wait_for_row(self, text):
        return self.pane.wait_for_row(text)

    def wait_for_end(self):
        status = self.pane.wait_for_end()
        return int(status.split()[1]) if status.startswith("exit") else status


class resize_while_typing:
    """The steps and checks, on the terminal `self.terminal()` gives."""

    def check_rows(self, terminal, rows, column):
        """The rows from the one drawn again after the resize read `rows`, with nothing below
        them, and the cursor stands at `column` of the last of them."""
        def drawn():
            shown = terminal.rows()
            try:
                first = len(shown) - 1 - shown[::-1].index(rows[0])
            except ValueError:
                return None
            return shown[first:first + len(rows) + 1], terminal.cursor(), first
        expected_rows = rows + [""]

        def matches():
            got = drawn()
            return got if got and got[0] == expected_rows and got[1] == (
                column, got[2] + len(rows) - 1) else None
        try:
            tmux_pane.wait_for(matches, "the entry %r" % rows)
        except AssertionError:
            self.assertEqual(drawn(), (expected_rows, (column, None), None))

    def test_narrowed_to_40_columns_the_answer_is_whole_and_erasing_works(self):
        terminal = self.terminal()
        terminal.wait_for_row(accept.entry_row(0, "").rstrip())
        terminal.type("%s\r%s\r0.7" % ANSWERS[:2])
        terminal.wait_for_row(THIRD + "0.7")
        terminal.resize(40)
        # Drawn again at 40 columns: the prompt and the typed 0.7 whole, over two rows.
        entry = THIRD + "0.7"
        self.check_rows(terminal, cut(entry, 40), len(entry) - 40)
        # Typing goes on after the 7; the answer passes column 80, where the program's own row
        # ends, and the terminal's second row.
        terminal.type(TYPED_ON)
        self.check_rows(terminal, cut(entry + TYPED_ON, 40), len(entry + TYPED_ON) - 80)
        # Erasing goes back across both, to just after the 0.7, and then the 0.7 too.
        terminal.backspace(len(TYPED_ON))
        self.check_rows(terminal, cut(entry, 40), len(entry) - 40)
        terminal.backspace(3)
        self.check_rows(terminal, cut(THIRD, 40), len(THIRD) - 40)
        # The answer typed now is the one taken.
        terminal.type("%s\r%s\r" % ANSWERS[2:])
        self.assertEqual(terminal.wait_for_end(), 0)


@unittest.skipUnless(shutil.which("node") and os.path.isdir(os.path.join(XTERM, "node_modules")),
                     "node or the pinned xterm.js (npm ci in tests/terminal/xterm) is missing")
class on_xterm_js(resize_while_typing, unittest.TestCase):
    maxDiff = None

    def terminal(self):
        terminal = xterm_js(tmux_test_case.TmuxTestCase.program)
        self.addCleanup(terminal.close)
        return terminal


class on_tmux(resize_while_typing, tmux_test_case.TmuxTestCase):
    def terminal(self):
        return tmux_terminal(self)


if __name__ == "__main__":
    tmux_test_case.main()

#!/usr/bin/env python3
"""A redraw only when something moved: at 40 columns the third question's entry spans two rows,
and random changes of the terminal's height and stray SIGCONTs (no stop before them) leave the
screen with exactly one copy of the question and of the answer typed so far, on xterm.js
headless, on tmux and on xterm; typing then goes on from the entry. A redraw from the cursor's
row after each of them left the entry's first row behind as a stale copy.

Random changes of the width and the height together, with the entry over two rows (at 40 columns,
and at 80 with an answer of more than 17 characters), leave one copy too: after a change of width
the entry is drawn again from the row it starts on, which the terminal's cursor tells, and the
rows the old one covered are blank; the question before it stays as it stood, right above it.
xterm.js wraps every row again but the cursor's, tmux every row (keeping the cursor's row where
it stood), and the cursor's column tells the two apart. xterm wraps none (it cuts them): while
the cursor's own row is too short to tell by its column, its row does not tell xterm from tmux
either, and the row above the entry may be blanked there, as the manual says; xterm is driven
here with random changes of the height and SIGCONTs only. tmux wraps its rows for a new width at
once but tells the program of it only every 250 ms, so on tmux the width changes come no faster
than that: quicker ones can leave the program drawing for a width tmux no longer has (the manual
says so).

Usage: redraw_copies_test.py PATH_TO_OCTALOOP
The file is skipped (exit 77) where tmux, node or the pinned xterm.js, or Xvfb, xterm or
xdotool, is missing.
"""
import os
import random
import shutil
import signal
import time
import unittest

import acceptance_support as accept
import resize_entry_test as resize
import tmux_test_case
import xterm_window

COLUMNS = 40
THIRD = accept.entry_row(2, "")  # 63 characters: two rows at 40 columns
TYPED = "0.7"
EVENTS = 30
# The question's first row, and the row its entry goes on in.
FIRST_ROW = THIRD[:COLUMNS].rstrip()
SECOND_ROW = (THIRD + TYPED)[COLUMNS:]


class random_events_at_the_third_question:
    def test_leave_one_copy_of_the_entry(self):
        terminal = self.terminal()
        terminal.wait_for_row(accept.entry_row(0, "")[:COLUMNS].rstrip())
        answers = accept.EXAMPLE_ONE[0]
        terminal.type("%s\r%s\r%s" % (answers[0], answers[1], TYPED))
        terminal.wait_for_row(SECOND_ROW)
        chance = random.Random(25)
        for _ in range(EVENTS):
            if chance.random() < 0.5:
                terminal.resize(COLUMNS, chance.randint(20, 30))
            else:
                terminal.signal(signal.SIGCONT)
            time.sleep(0.02)
        terminal.resize(COLUMNS, 25)
        time.sleep(0.3)  # whatever the events still draw
        # Typing goes on from the entry: the answer completed in place.
        terminal.type("5")
        terminal.wait_for_row(SECOND_ROW + "5")
        rows = terminal.rows()
        self.assertEqual(rows.count(FIRST_ROW), 1, rows)
        self.assertEqual(rows.count(SECOND_ROW + "5"), 1, rows)
        terminal.type("\r%s\r" % answers[3])
        self.assertEqual(terminal.wait_for_end(), 0)


# (columns at start, the answer typed before the changes): the entry spans two rows either way.
WIDTH_CHANGE_CASES = [
    (40, "0.7"),
    (80, "0.712345678901234567"),  # 63 + 20 characters
]


class random_width_changes_at_the_third_question:
    width_changes = 50
    pause = 0.02  # seconds between two changes
    def test_leave_one_copy_of_the_entry(self):
        for columns, typed in WIDTH_CHANGE_CASES:
            with self.subTest(columns=columns):
                self.check_one_copy(columns, typed)

    def check_one_copy(self, columns, typed):
        terminal = self.terminal(columns)
        answers = accept.EXAMPLE_ONE[0]
        terminal.wait_for_row(accept.entry_row(0, "")[:columns].rstrip())
        terminal.type("%s\r%s\r%s" % (answers[0], answers[1], typed))
        entry = THIRD + typed
        terminal.wait_for_row(entry[columns:])
        chance = random.Random(columns)
        for _ in range(self.width_changes):
            terminal.resize(chance.randint(24, 100), chance.randint(20, 30))
            time.sleep(self.pause)
        terminal.resize(columns, 25)
        time.sleep(0.5)  # whatever the changes still draw
        # Typing goes on from the entry: the answer completed in place.
        terminal.type("5")
        rows_of_entry = resize.cut(entry + "5", columns)
        terminal.wait_for_row(rows_of_entry[-1])
        rows = terminal.rows()
        question_before = accept.entry_row(1, answers[1])
        for row in rows_of_entry + [question_before]:
            self.assertEqual(rows.count(row), 1, (row, rows))
        # Nothing left between them, nothing of the entry blanked.
        first = rows.index(rows_of_entry[0])
        self.assertEqual(rows[first - 1:first + len(rows_of_entry)],
                         [question_before] + rows_of_entry)
        terminal.type("\r%s\r" % answers[3])
        self.assertEqual(terminal.wait_for_end(), 0)


@unittest.skipUnless(shutil.which("node") and os.path.isdir(os.path.join(resize.XTERM,
                                                                            "node_modules")),
                     "node or the pinned xterm.js (npm ci in tests/terminal/xterm) is missing")
class on_xterm_js(random_events_at_the_third_question, unittest.TestCase):
    maxDiff = None

    def terminal(self):
        terminal = resize.xterm_js(tmux_test_case.TmuxTestCase.program, COLUMNS)
        self.addCleanup(terminal.close)
        return terminal


class on_tmux(random_events_at_the_third_question, tmux_test_case.TmuxTestCase):
    def terminal(self):
        return resize.tmux_terminal(self, COLUMNS)


@unittest.skipUnless(shutil.which("node") and os.path.isdir(os.path.join(resize.XTERM,
                                                                            "node_modules")),
                     "node or the pinned xterm.js (npm ci in tests/terminal/xterm) is missing")
class width_changes_on_xterm_js(random_width_changes_at_the_third_question, unittest.TestCase):
    maxDiff = None

    def terminal(self, columns):
        terminal = resize.xterm_js(tmux_test_case.TmuxTestCase.program, columns)
        self.addCleanup(terminal.close)
        return terminal


class width_changes_on_tmux(random_width_changes_at_the_third_question,
                            tmux_test_case.TmuxTestCase):
    # tmux passes a new size on to the program at most every 250 ms.
    width_changes = 16
    pause = 0.3

    def terminal(self, columns):
        return resize.tmux_terminal(self, columns)


NO_XTERM = "Xvfb, xterm or xdotool is missing: " + " ".join(xterm_window.missing())


def xterm(columns):
    return xterm_window.xterm_window(tmux_test_case.TmuxTestCase.program, columns)


@unittest.skipIf(xterm_window.missing(), NO_XTERM)
class on_xterm(random_events_at_the_third_question, unittest.TestCase):
    maxDiff = None

    def terminal(self):
        terminal = xterm(COLUMNS)
        self.addCleanup(terminal.close)
        return terminal


if __name__ == "__main__":
    tmux_test_case.main()

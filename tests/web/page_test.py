#!/usr/bin/env python3
"""The page in a real browser (Debian's chromium, headless): the worked examples typed at the
questions and the 25 rows read back against the expected screens of the terminal suite, the
editing keys, an error stop, the break keys, the 40-column screen, running again, pasting, keys
that must change nothing, and the page served over HTTP asking for nothing else.

Usage: page_test.py PATH_TO_OCTALOOP_HTML
The expected rows are the terminal suite's (tests/terminal) and the piped tests' error table,
with the page's own window rule (row 24 outside it) applied.
"""
import os
import sys
import unittest

import browser_page as web

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "terminal"))
sys.path.insert(0, os.path.join(HERE, "..", "calculator"))
import acceptance_support as accept  # noqa: E402
from acceptance_narrow_test import ROWS_40  # noqa: E402
from piped_runs_test import STOPS  # noqa: E402
import unittest_main  # noqa: E402

PAGE = None
BROWSER = None

FIRST = accept.entry_row(0, "")
SECOND = accept.entry_row(1, "")
ROW = 8  # the first question's row: the banner takes rows 0 to 7 of the fresh screen


def setUpModule():
    global BROWSER
    BROWSER = web.Browser()


def tearDownModule():
    BROWSER.close()


def open_page(query="", **size):
    page = BROWSER.open(web.page_url(PAGE, query), **size)
    page.wait_for_row(FIRST.rstrip())
    return page


class worked_examples(unittest.TestCase):
    maxDiff = None

    def check_run(self, page, example):
        answers, _ = example
        expected = accept.run_rows_80(example)
        for index, answer in enumerate(answers):
            row = ROW + index
            prompt = accept.entry_row(index, "")
            self.assertEqual(page.wait_for_row(prompt.rstrip()), row)
            # Entry shows the cursor right after "? ".
            self.assertEqual(web.wait_until_equal(page.cursor, (len(prompt), row, True)),
                             (len(prompt), row, True))
            self.assertEqual(page.screen()[:row], expected[:row])
            self.assertEqual(page.state(), "running")
            page.type(answer)
            page.wait_for_row(prompt + answer)
            page.press("Enter")
        page.wait_for_state("ended")
        # 29 rows in a window of 24: the first five have scrolled away, row 24 is blank. The
        # cursor is hidden: no entry waits.
        self.assertEqual(page.screen(), web.page_screen(expected))
        self.assertFalse(page.cursor()[2])
        self.assertIn("Run again from the banner", page.ended_note())

    def test_the_first_example_typed_at_each_question(self):
        page = open_page()
        self.assertEqual(page.where()["focus"], "entry", "the entry has the focus on load")
        self.assertIsNone(page.ended_note())
        self.check_run(page, accept.EXAMPLE_ONE)

    def test_the_second_example_and_then_again_from_the_banner(self):
        page = open_page()
        self.check_run(page, accept.EXAMPLE_TWO)
        page.call("click", selector="#run-again")
        # A fresh screen with the banner at the top, the first question waiting, the screen
        # focused again and the note gone.
        self.assertEqual(page.wait_for_row(FIRST.rstrip()), ROW)
        self.assertEqual(page.state(), "running")
        self.assertEqual(page.screen()[:ROW + 1], accept.BANNER_ROWS_80 + [FIRST.rstrip()])
        self.assertEqual(page.screen()[ROW + 1:], [""] * (25 - ROW - 1))
        self.assertEqual(page.where()["focus"], "entry")
        self.assertIsNone(page.ended_note())
        self.check_run(page, accept.EXAMPLE_ONE)

    def test_pasted_answers_count_as_typed_keys(self):
        page = open_page()
        answers, _ = accept.EXAMPLE_ONE
        page.paste("\r\n".join(answers) + "\n")
        page.wait_for_state("ended")
        self.assertEqual(page.screen(), web.page_screen(accept.run_rows_80(accept.EXAMPLE_ONE)))


class typing_at_the_first_question(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.page = open_page()

    def shows(self, rows, cursor):
        """Waits until rows ROW onwards read `rows` (and nothing below them) with the cursor,
        visible, at `cursor` = (column, row); then checks both."""
        page = self.page
        rows = [row.rstrip() for row in rows]
        expected = (rows + [""] * (25 - ROW - len(rows)), (*cursor, True))
        self.assertEqual(
            web.wait_until_equal(lambda: (page.screen()[ROW:], page.cursor()), expected),
            expected)

    def test_backspace_ctrl_h_left_arrow_and_esc_erase(self):
        page = self.page
        page.type("1234")
        self.shows([FIRST + "1234"], (35, ROW))
        page.press("Backspace")
        self.shows([FIRST + "123"], (34, ROW))
        page.press("ArrowLeft")
        self.shows([FIRST + "12"], (33, ROW))
        page.press("Control+h")
        self.shows([FIRST + "1"], (32, ROW))
        page.type("56")
        self.shows([FIRST + "156"], (34, ROW))
        # Esc erases the whole answer and leaves the cursor right after "? ".
        page.press("Escape")
        self.shows([FIRST], (len(FIRST), ROW))
        # On an empty answer Esc, Backspace and the Left arrow change nothing.
        page.press("Escape", "Backspace", "ArrowLeft")
        page.type("7")
        self.shows([FIRST + "7"], (32, ROW))
        page.press("Enter")
        self.shows([FIRST + "7", SECOND], (len(SECOND), ROW + 1))

    def test_an_answer_holds_at_most_255_characters(self):
        page = self.page
        # 31 + 255 characters fill three rows and 46 columns of a fourth.
        line = "x" * 254 + "y"
        rows = lambda text: [(FIRST + text)[i:i + 80] for i in range(0, len(FIRST + text), 80)]
        page.type(line + "z")
        self.shows(rows(line), (46, ROW + 3))
        # The "z" was dropped: Backspace takes the "y", the 255th character ...
        page.press("Backspace")
        self.shows(rows(line[:-1]), (45, ROW + 3))
        # ... after which a printable key is taken again.
        page.type("w")
        self.shows(rows(line[:-1] + "w"), (46, ROW + 3))
        page.press("Enter")
        self.shows(rows(line[:-1] + "w") + [SECOND], (len(SECOND), ROW + 4))

    def test_an_answer_wraps_is_erased_back_across_the_margin_and_enter_leaves_an_empty_row(self):
        page = self.page
        full = "1234567890" * 4 + "123456789"  # 31 + 49 = 80: the row is full
        page.type(full)
        # The character in the last column moves the cursor to column 0 of the next row.
        self.shows([FIRST + full, ""], (0, ROW + 1))
        page.press("Backspace")
        self.shows([FIRST + full[:-1]], (79, ROW))
        page.type("XY")
        self.shows([FIRST + full[:-1] + "X", "Y"], (1, ROW + 1))
        page.press("Backspace", "Backspace")
        self.shows([FIRST + full[:-1]], (79, ROW))
        page.type("Z")
        self.shows([FIRST + full[:-1] + "Z"], (0, ROW + 1))
        # Enter right after the full row: the line end adds a row, so one empty row shows.
        page.press("Enter")
        self.shows([FIRST + full[:-1] + "Z", "", SECOND], (len(SECOND), ROW + 2))


class keys_that_must_change_nothing(unittest.TestCase):
    maxDiff = None

    def test_keys_the_entry_ignores_neither_edit_nor_move_the_focus_nor_reload(self):
        page = open_page()
        page.call("mark")
        # Where the focus is and which document is shown; the page may scroll (Page Down is the
        # browser's key).
        where = lambda: {k: v for k, v in page.where().items() if k != "scroll"}
        before = where()
        self.assertEqual(before["focus"], "entry")
        page.type("12")
        page.wait_for_row(FIRST + "12")
        keys = ["ArrowUp", "ArrowDown", "ArrowRight", "Home", "End", "PageUp", "PageDown",
                "Delete", "Insert", "F1", "Control+c", "Control+j", "Control+ArrowLeft",
                "Control+Backspace", "Control+Delete"]
        for key in keys:
            with self.subTest(key=key):
                page.press(key)
                page.type("3")
                self.assertEqual(page.wait_for_row(FIRST + "123"), ROW)
                self.assertEqual(web.wait_until_equal(page.cursor, (34, ROW, True)),
                                 (34, ROW, True))
                self.assertEqual(where(), before)
                page.press("Backspace")
                page.wait_for_row(FIRST + "12")
        self.assertEqual(page.state(), "running")


class ways_out(unittest.TestCase):
    maxDiff = None

    def test_an_error_stop_leaves_its_report_and_ends(self):
        stop = next(s for s in STOPS if s[0] == "diameter zero")
        _, answers, number, location = stop
        page = open_page()
        for answer in answers:
            page.type(answer)
            page.press("Enter")
        page.wait_for_state("ended")
        report = "Error %d  at pgm-ctr: %d" % (number, location)
        expected = (accept.BANNER_ROWS_80 + [accept.entry_row(i, a) for i, a in enumerate(answers)]
                    + ["", report])
        self.assertEqual(page.screen(), web.page_screen(expected))
        self.assertFalse(page.cursor()[2])
        self.assertIn("Run again from the banner", page.ended_note())

    def test_the_break_keys_end_the_entry_at_once_and_keep_what_was_typed(self):
        for key in ("Control+Pause", "Control+Backslash"):
            with self.subTest(key=key):
                page = open_page()
                page.type("1\r7\r.7")
                rows = (accept.BANNER_ROWS_80 +
                        [accept.entry_row(i, a) for i, a in enumerate(["1", "7", ".7"])])
                page.wait_for_row(rows[-1])
                page.press(key)
                page.wait_for_state("ended")
                self.assertEqual(page.screen(), web.page_screen(rows))
                # Keys after the end reach nothing (Enter is the focused Run again's).
                page.type("5")
                page.press("Backspace")
                self.assertEqual(page.screen(), web.page_screen(rows))
                self.assertIn("Run again from the banner", page.ended_note())

    def test_ctrl_shift_break_and_a_plain_backslash_are_no_break(self):
        page = open_page()
        page.press("Control+Shift+Pause")
        page.type("\\4")
        page.wait_for_row(FIRST + "\\4")
        self.assertEqual(page.state(), "running")


class forty_columns(unittest.TestCase):
    maxDiff = None

    def test_40_columns_wrap_move_and_leave_empty_rows(self):
        page = BROWSER.open(web.page_url(PAGE, "?columns=40"))
        # Row 13 of the run is the first question's row; nothing has scrolled yet.
        self.assertEqual(page.wait_for_row(FIRST.rstrip()), 13)
        self.assertEqual(page.screen()[:13], ROWS_40[:13])
        at_the_entry = (len(FIRST), 13, True)
        self.assertEqual(web.wait_until_equal(page.cursor, at_the_entry), at_the_entry)
        page.type("2\r14\r")
        # The third question stands on two rows; typing starts after "? " on the second.
        self.assertEqual(page.wait_for_row(accept.PROMPTS[2][40:].rstrip()), 16)
        at_the_entry = (len(accept.PROMPTS[2]) - 40, 16, True)
        self.assertEqual(web.wait_until_equal(page.cursor, at_the_entry), at_the_entry)
        page.type(".75\r100\r")
        page.wait_for_state("ended")
        self.assertEqual(page.screen(), web.page_screen(ROWS_40))
        self.assertEqual(max(len(row) for row in page.call("screen").split("\n")), 40)


class served_over_http(unittest.TestCase):
    def test_a_static_server_gives_the_same_page_and_nothing_else_is_asked_for(self):
        url = "%s/%s" % (web.serve_folder(self, os.path.dirname(os.path.abspath(PAGE))),
                         os.path.basename(PAGE))
        page = BROWSER.open(url)
        self.assertEqual(page.wait_for_row(FIRST.rstrip()), ROW)
        page.type("2\r14\r0.75\r100\r")
        page.wait_for_state("ended")
        self.assertEqual(page.screen(), web.page_screen(accept.run_rows_80(accept.EXAMPLE_ONE)))
        self.assertEqual(page.call("requests"), [url])

    def test_from_disk_nothing_else_is_asked_for(self):
        page = open_page()
        # The page's own address, where the engine reports it, and nothing else.
        self.assertLessEqual(set(page.call("requests")), {web.page_url(PAGE)})


if __name__ == "__main__":
    PAGE, names = web.take_arguments(sys.argv)
    web.skip_without_browser()
    unittest_main.main(names or web.cases_for_the_engine(sys.modules[__name__]))

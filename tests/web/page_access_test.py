#!/usr/bin/env python3
"""The page for every user, in Debian's chromium (headless): a phone typing through its
keyboard's input events alone, windows from 320 px to 1920x1080, the keyboard left to the user
(Tab, the browser's shortcuts, the keypad's decimal key), what a screen reader is told, the
answers carried in the address, copying and printing the listing, a long paste, input methods
and full-width digits, forced colours and reduced motion, and axe-core's findings.

Usage: page_access_test.py PATH_TO_OCTALOOP_HTML
The expected rows are the terminal suite's (tests/terminal) and the piped tests' error table.
"""
import os
import shutil
import sys
import tempfile
import unittest
import urllib.parse

import browser_page as web

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "terminal"))
sys.path.insert(0, os.path.join(HERE, "..", "calculator"))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import acceptance_support as accept  # noqa: E402
from acceptance_narrow_test import ROWS_40  # noqa: E402
from dialogue_texts import (CREDIT_ROW, FIRST_EXAMPLE, HEADING, LABELS,  # noqa: E402
                            QUESTIONS, SECOND_EXAMPLE, TITLE_ROWS)
import piped_runs_test as pipe  # noqa: E402
from piped_runs_test import STOPS  # noqa: E402
import unittest_main  # noqa: E402

PAGE = None
BROWSER = None

FIRST = accept.entry_row(0, "")
SECOND = accept.entry_row(1, "")
# What the live region tells of each question: its text without the " -- " that leads to "? ".
TOLD_QUESTIONS = [question.rstrip(" -") for question in QUESTIONS]
ROW = 8  # the first question's row in 80 columns
ROW_40 = 13  # ... and in 40
SERIOUS = ["serious", "critical"]


def setUpModule():
    global BROWSER
    BROWSER = web.Browser()


def tearDownModule():
    BROWSER.close()


def open_page(query="", **options):
    page = BROWSER.open(web.page_url(PAGE, query), **options)
    page.wait_for_row(FIRST.rstrip())
    return page


def box(page, selector):
    """The element's box in the window: [left, top, right, bottom]."""
    return page.evaluate(
        "(() => { const r = document.querySelector(%r).getBoundingClientRect();"
        " return [r.left, r.top, r.right, r.bottom]; })()" % selector)


def widest_row(page):
    return max(len(row) for row in page.call("screen").split("\n"))


def spoken(page):
    return page.evaluate("Array.from(document.querySelectorAll('#spoken p'))"
                         ".map((p) => p.textContent)")


def styles(page, *properties):
    """The computed values of (selector, property) pairs."""
    return page.evaluate("[%s]" % ", ".join(
        "getComputedStyle(document.querySelector(%r))[%r]" % pair for pair in properties))


def entry_value(page):
    return lambda: page.evaluate("document.getElementById('entry').value")


def wait_for_question(page, index):
    """Waits until the question `index` (0 to 3) is asked, whatever the width."""
    question = QUESTIONS[index].rstrip(" -")
    web.wait_for(lambda: spoken(page)[-1:] == [question], "the question %r" % question)


def trimmed(text):
    return "\n".join(line.rstrip(" ") for line in text.split("\n"))


def piped_transcript(answers, broken=False):
    """What the terminal program prints piped for `answers` (each followed by Enter), trailing
    blanks removed; `broken`: the break key ended the last answer's entry."""
    if broken:
        typed = pipe.entries(answers[:-1]) + pipe.PROMPTS[len(answers) - 1] + answers[-1] + "\n"
        return trimmed(pipe.BANNER + typed)
    stop = next((s for s in STOPS if s[1] == list(answers)), None)
    text = pipe.BANNER + pipe.entries(answers)
    if stop:
        text += pipe.report(stop[2], stop[3])
    else:
        numbers = next(e[1] for e in (FIRST_EXAMPLE, SECOND_EXAMPLE) if list(e[0]) == list(answers))
        text += pipe.HEADING_ROWS + pipe.listing(numbers)
    return trimmed(text)


def type_answers(page, answers):
    for answer in answers:
        page.type(answer)
        page.press("Enter")


@web.chromium_only
class phones(unittest.TestCase):
    maxDiff = None

    def test_a_phone_types_the_first_example_through_input_events_alone(self):
        page = BROWSER.open(web.page_url(PAGE), width=390, height=844, phone=True)
        # 80 columns would give cells under 8 px: the run is in 40 columns.
        self.assertEqual(page.wait_for_row(FIRST.rstrip()), ROW_40)
        self.assertEqual(widest_row(page), 40)
        self.assertLessEqual(page.evaluate("document.documentElement.scrollWidth"), 390)
        # The field that takes the phone's keyboard.
        attributes = page.evaluate(
            "(() => { const e = document.getElementById('entry'); return [e.tagName,"
            " e.inputMode, e.getAttribute('autocapitalize'), e.getAttribute('autocorrect'),"
            " e.spellcheck]; })()")
        self.assertEqual(attributes, ["TEXTAREA", "decimal", "off", "off", False])
        # A tap on the screen gives it the focus (and so brings the keyboard up).
        page.evaluate("document.getElementById('entry').blur()")
        left, top, right, bottom = box(page, "#screen")
        page.call("tap_at", x=(left + right) / 2, y=(top + bottom) / 2)
        self.assertEqual(page.where()["focus"], "entry")
        for answer in ("2", "14", ".75", "100"):
            page.insert_text(answer)
            page.insert_text("\n")
        page.wait_for_state("ended")
        self.assertEqual(page.screen(), web.page_screen(ROWS_40))
        self.assertLessEqual(page.evaluate("document.documentElement.scrollWidth"), 390)

    def test_the_phone_keyboard_s_delete_and_the_esc_enter_and_break_buttons(self):
        page = BROWSER.open(web.page_url(PAGE), width=390, height=844, phone=True)
        page.wait_for_row(FIRST.rstrip())
        page.insert_text("123")
        page.wait_for_row(FIRST + "123")
        # The phone keyboard's delete, as it sends it on an empty field: the Backspace key.
        page.press("Backspace")
        page.wait_for_row(FIRST + "12")
        page.call("click", selector="#key-escape")
        page.wait_for_row(FIRST.rstrip())
        self.assertEqual(web.wait_until_equal(page.cursor, (len(FIRST), ROW_40, True)),
                         (len(FIRST), ROW_40, True))
        page.insert_text("2")
        page.call("click", selector="#key-point")
        page.insert_text("5")
        page.call("click", selector="#key-enter")
        page.wait_for_row(FIRST + "2.5")
        page.wait_for_row(SECOND.rstrip())
        # The buttons leave the focus in the entry: the phone's keyboard stays up.
        self.assertEqual(page.where()["focus"], "entry")
        page.insert_text("7")
        page.call("click", selector="#key-break")
        page.wait_for_state("ended")
        self.assertEqual(page.screen()[ROW_40:ROW_40 + 2],
                         [FIRST + "2.5", SECOND + "7"])

    def test_android_s_unidentified_key_gives_way_to_the_text_it_sends(self):
        page = BROWSER.open(web.page_url(PAGE), width=390, height=844, phone=True)
        page.wait_for_row(FIRST.rstrip())
        # As Android's keyboards send a key: a key press without a key, then its text.
        for text in ("4", ".", "5"):
            page.cdp("Input.dispatchKeyEvent", type="rawKeyDown", key="Unidentified",
                     windowsVirtualKeyCode=229, nativeVirtualKeyCode=229)
            page.cdp("Input.insertText", text=text)
            page.cdp("Input.dispatchKeyEvent", type="keyUp", key="Unidentified",
                     windowsVirtualKeyCode=229, nativeVirtualKeyCode=229)
        self.assertEqual(page.wait_for_row(FIRST + "4.5"), ROW_40)
        # The field holds the answer as the screen shows it, each character once.
        self.assertEqual(web.wait_until_equal(entry_value(page), "4.5"), "4.5")

    def test_columns_80_on_a_phone_is_80_columns_scaled_to_the_width(self):
        page = BROWSER.open(web.page_url(PAGE, "?columns=80"), width=390, height=844, phone=True)
        self.assertEqual(page.wait_for_row(FIRST.rstrip()), ROW)
        page.insert_text("2\n14\n0.75\n100\n")
        page.wait_for_state("ended")
        self.assertEqual(page.screen(), web.page_screen(accept.run_rows_80(accept.EXAMPLE_ONE)))
        self.assertLessEqual(page.evaluate("document.documentElement.scrollWidth"), 390)
        self.assertLessEqual(box(page, "#display")[2], 390)


class windows(unittest.TestCase):
    maxDiff = None

    def test_the_screen_is_whole_centred_and_the_end_note_visible(self):
        for width, height, columns in ((320, 640, 40), (768, 1024, 80), (1024, 600, 80),
                                       (1920, 1080, 80), (3840, 2160, 80)):
            with self.subTest(window=(width, height)):
                page = BROWSER.open(web.page_url(PAGE), width=width, height=height)
                page.wait_for_row(FIRST.rstrip())
                self.assertEqual(widest_row(page), columns)
                type_answers(page, ("2", "14", ".75", "100"))
                page.wait_for_state("ended")
                left, top, right, bottom = box(page, "#display")
                self.assertGreaterEqual(left, 0)
                self.assertLessEqual(right, width)
                self.assertLessEqual(bottom, height)
                # Centred in the width beside a scroll bar, where the engine shows one.
                inner = page.evaluate("document.documentElement.clientWidth")
                self.assertLessEqual(abs(left - (inner - right)), 1, "centred")
                self.assertLessEqual(page.evaluate("document.documentElement.scrollWidth"),
                                     width)
                # Whole pixels a cell, and the screen as large as the window lets it be.
                cells = box(page, "#cells")
                cell = (cells[2] - cells[0]) / columns
                self.assertEqual(cell, int(cell))
                self.assertGreaterEqual(max((cells[2] - cells[0]) / width,
                                            (cells[3] - cells[1]) / height), 0.78)
                for selector in ("#ended-text", "#run-again", "#copy"):
                    self.assertLessEqual(box(page, selector)[3], height, selector)
                self.assertEqual(page.evaluate("[window.scrollX, window.scrollY]"), [0, 0])

    def test_the_screen_follows_the_window_and_keeps_its_columns(self):
        page = BROWSER.open(web.page_url(PAGE), width=1024, height=600)
        page.wait_for_row(FIRST.rstrip())
        width = lambda: int(box(page, "#cells")[2] - box(page, "#cells")[0])
        self.assertEqual(width(), 800)
        page.call("resize", width=1920, height=1080)
        self.assertEqual(web.wait_until_equal(width, 1520), 1520)
        # A window too narrow for 80 columns of 8 px keeps the run's 80 columns, smaller.
        page.call("resize", width=390, height=844)
        self.assertEqual(web.wait_until_equal(width, 320), 320)
        self.assertEqual(widest_row(page), 80)


    def test_each_run_chooses_its_columns_at_its_start(self):
        page = BROWSER.open(web.page_url(PAGE), width=1024, height=600)
        page.wait_for_row(FIRST.rstrip())
        type_answers(page, accept.EXAMPLE_ONE[0])
        page.wait_for_state("ended")
        self.assertEqual(widest_row(page), 80)
        # The window narrowed after the run: the next run starts in 40 columns ...
        page.call("resize", width=390, height=844)
        page.call("click", selector="#run-again")
        self.assertEqual(page.wait_for_row(FIRST.rstrip()), ROW_40)
        self.assertEqual(widest_row(page), 40)
        # ... and keeps them when the window widens during it.
        page.call("resize", width=1024, height=600)
        type_answers(page, ("2", "14", ".75", "100"))
        page.wait_for_state("ended")
        self.assertEqual(page.screen(), web.page_screen(ROWS_40))


class the_keyboard_stays_the_users(unittest.TestCase):
    maxDiff = None

    def test_the_browser_s_keys_pass_through(self):
        page = open_page()
        page.type("12")
        page.wait_for_row(FIRST + "12")
        # A listener after the page's own records whether the page kept the browser from acting
        # on a key, and then keeps it from acting itself (no reload, no dialog in the test).
        page.evaluate("""window.__prevented = [];
            window.addEventListener('keydown', (e) => {
                window.__prevented.push([e.key, e.defaultPrevented]); e.preventDefault(); })""")
        keys = ["Tab", "Shift+Tab", "F5", "Control+r", "Control+Shift+r", "Control+l",
                "Alt+d", "Control+f", "Control+p", "Control+Equal", "Control+Minus",
                "Control+0", "Alt+ArrowLeft", "Alt+ArrowRight", "F11", "F12"]
        page.evaluate("window.__prevented.length = 0")
        for key in keys:
            page.press(key)
        prevented = page.evaluate("window.__prevented")
        self.assertGreaterEqual(len(prevented), len(keys))
        self.assertEqual([k for k, p in prevented if p], [])
        # The entry's own keys are the page's.
        page.evaluate("window.__prevented.length = 0")
        page.press("Backspace", "Enter")
        self.assertEqual([p for _, p in page.evaluate("window.__prevented")], [True, True])
        self.assertEqual(page.wait_for_row(FIRST + "1"), ROW)

    def test_the_end_puts_the_focus_on_run_again(self):
        page = open_page()
        type_answers(page, accept.EXAMPLE_ONE[0])
        page.wait_for_state("ended")
        # The Enter that ended the last answer does not start the next run.
        self.assertEqual(web.wait_until_equal(lambda: page.where()["focus"], "run-again"),
                         "run-again")
        self.assertEqual(page.state(), "ended")
        self.assertTrue(page.evaluate(
            "document.getElementById('run-again').matches(':focus-visible')"))
        page.press("Tab")
        self.assertEqual(page.where()["focus"], "copy")
        page.press("Shift+Tab")
        page.press("Enter")
        self.assertEqual(page.wait_for_row(FIRST.rstrip()), ROW)
        self.assertEqual(page.where()["focus"], "entry")

    def test_a_focused_button_keeps_enter_and_space_and_sends_the_other_keys_on(self):
        page = open_page()
        page.type("2")
        page.wait_for_row(FIRST + "2")
        focus = "document.getElementById(%r).focus()"
        # Enter and Space on a button are the button's: one point each, no Enter typed.
        page.evaluate(focus % "key-point")
        page.press("Enter")
        page.evaluate(focus % "key-point")
        page.press(" ")
        self.assertEqual(page.wait_for_row(FIRST + "2.."), ROW)
        # Every other key reaches the entry, and the focus goes back to it.
        page.evaluate(focus % "key-escape")
        page.press("Backspace")
        self.assertEqual(page.wait_for_row(FIRST + "2."), ROW)
        self.assertEqual(page.where()["focus"], "entry")
        page.evaluate(focus % "key-enter")
        page.type("5")
        self.assertEqual(page.wait_for_row(FIRST + "2.5"), ROW)
        self.assertEqual(page.where()["focus"], "entry")
        # So does the break key.
        page.evaluate(focus % "key-escape")
        page.press("Control+Backslash")
        page.wait_for_state("ended")
        self.assertEqual(page.screen()[ROW], FIRST + "2.5")

    def test_the_focus_shows_and_a_click_anywhere_brings_the_keys_back(self):
        page = open_page()
        outline = "getComputedStyle(document.getElementById('display')).outlineStyle"
        self.assertEqual(page.evaluate(outline), "solid")
        page.press("Tab")
        self.assertNotEqual(page.where()["focus"], "entry")
        self.assertEqual(page.evaluate(outline), "none")
        # A click beside the screen, on the page's background.
        page.call("click_at", x=3, y=3)
        self.assertEqual(page.where()["focus"], "entry")
        page.type("7")
        page.wait_for_row(FIRST + "7")

    @web.chromium_only
    def test_the_keypad_s_decimal_key_is_a_point_whatever_the_layout_says(self):
        page = open_page()
        page.type("0")
        # A German layout: the keypad's decimal key gives the key value ",".
        for kind in ("keyDown", "keyUp"):
            page.cdp("Input.dispatchKeyEvent", type=kind, key=",", code="NumpadDecimal",
                     text="," if kind == "keyDown" else "", windowsVirtualKeyCode=110,
                     nativeVirtualKeyCode=110, location=3)
        page.type("75,5")
        self.assertEqual(page.wait_for_row(FIRST + "0.75,5"), ROW)
        page.press("Enter")
        page.wait_for_row(accept.entry_row(1, "").rstrip())

    def test_the_help_says_a_decimal_comma_is_no_point(self):
        page = open_page()
        self.assertIn("a decimal comma is not a decimal point",
                      page.evaluate("document.getElementById('help').textContent"
                                    ".replace(/\\s+/g, ' ')"))


def told_for(answers, results):
    """What the live region tells of a run: the banner, each question and answer, the heading
    and the result rows, and the end."""
    told = [*TITLE_ROWS[:2], TITLE_ROWS[2].strip(), CREDIT_ROW.strip()]
    for question, answer in zip(TOLD_QUESTIONS, answers):
        told += [question, answer]
    return told + [HEADING, *[r.strip() for r in results], "The program has ended."]


class screen_readers(unittest.TestCase):
    maxDiff = None

    def test_a_run_is_told_question_by_question_and_row_by_row(self):
        page = open_page()
        self.assertEqual(page.evaluate(
            "(() => { const s = document.getElementById('spoken');"
            " return [s.getAttribute('role'), s.getAttribute('aria-live')]; })()"),
            ["log", "polite"])
        # The question is told as soon as it is asked, and it names the entry.
        self.assertEqual(web.wait_until_equal(lambda: spoken(page)[-1:], TOLD_QUESTIONS[:1]),
                         TOLD_QUESTIONS[:1])
        self.assertEqual(page.evaluate("document.getElementById('entry').ariaLabel"),
                         TOLD_QUESTIONS[0])
        type_answers(page, accept.EXAMPLE_ONE[0])
        page.wait_for_state("ended")
        self.assertEqual(spoken(page), told_for(*accept.EXAMPLE_ONE))
        # The screen's rows stay text for reading.
        self.assertIn(LABELS[9].rstrip(), page.evaluate(
            "document.getElementById('screen').textContent"))

    def test_in_40_columns_each_row_of_output_is_one_message(self):
        page = BROWSER.open(web.page_url(PAGE, "?columns=40"))
        page.wait_for_row(FIRST.rstrip())
        type_answers(page, accept.EXAMPLE_ONE[0])
        page.wait_for_state("ended")
        # The banner's and the third question's wraps are no line ends, and a number that does
        # not fit beside its label, moved down to a row of its own, is still the label's.
        self.assertTrue(any(len(label) + len(number) > 40
                            for label, number in zip(LABELS, FIRST_EXAMPLE[1])))
        self.assertEqual(spoken(page), told_for(*accept.EXAMPLE_ONE))

    def test_the_answer_field_holds_the_answer_as_it_is_typed(self):
        page = open_page()
        value = entry_value(page)
        self.assertEqual(value(), "")
        for keys, shown in ((("0", ".", "7"), "0.7"), (("Backspace",), "0."),
                            (("ArrowLeft",), "0"), (("x", "y"), "0xy"), (("Escape",), ""),
                            (("1", "4"), "14")):
            for key in keys:
                page.press(key)
            page.wait_for_row((FIRST + shown).rstrip())
            self.assertEqual(web.wait_until_equal(value, shown), shown, keys)
        # A long answer, pasted, over several rows.
        page.paste("5" * 100)
        self.assertEqual(web.wait_until_equal(value, "14" + "5" * 100), "14" + "5" * 100)
        page.press("Enter")
        page.wait_for_row(accept.entry_row(1, "").rstrip())
        self.assertEqual(web.wait_until_equal(value, ""), "")

    def test_answers_over_rows_and_scrolls_are_told_as_typed(self):
        page = BROWSER.open(web.page_url(PAGE, "?columns=40"))
        page.wait_for_row(FIRST.rstrip())
        # In 40 columns each answer of 255 characters takes seven or eight rows: the second
        # scrolls the window four times as it is typed.
        answers = ["2" + " " * 253 + "x", "1" + "2345678 90" * 25 + "1234"]
        type_answers(page, answers)
        page.wait_for_row(accept.PROMPTS[2][:40])
        self.assertEqual(spoken(page)[-5:],
                         [TOLD_QUESTIONS[0], answers[0], TOLD_QUESTIONS[1], answers[1],
                          TOLD_QUESTIONS[2]])

    def test_a_pasted_run_is_told_all_the_same(self):
        page = open_page()
        page.paste("\n".join(accept.EXAMPLE_TWO[0]) + "\n")
        page.wait_for_state("ended")
        self.assertEqual(spoken(page), told_for(*accept.EXAMPLE_TWO))

    def test_the_error_report_and_the_end_are_told(self):
        _, answers, number, location = next(s for s in STOPS if s[0] == "diameter zero")
        page = open_page()
        type_answers(page, answers)
        page.wait_for_state("ended")
        self.assertEqual(spoken(page)[-3:], [answers[-1],
                                             "Error %d  at pgm-ctr: %d" % (number, location),
                                             "The program has ended."])

    def test_an_empty_answer_is_told_as_such(self):
        page = open_page()
        page.press("Enter")
        page.wait_for_row(accept.entry_row(1, "").rstrip())
        self.assertEqual(spoken(page)[-3:],
                         [TOLD_QUESTIONS[0], "(nothing typed)", TOLD_QUESTIONS[1]])


class the_address_carries_the_answers(unittest.TestCase):
    maxDiff = None

    def test_answers_in_the_address_are_typed_on_load(self):
        page = BROWSER.open(web.page_url(PAGE, "?answers=2,14,0.75,100"))
        page.wait_for_state("ended")
        self.assertEqual(page.screen(), web.page_screen(accept.run_rows_80(accept.EXAMPLE_ONE)))

    def test_an_address_with_no_answers_types_nothing(self):
        page = open_page("?answers=")
        self.assertEqual(web.wait_until_equal(page.cursor, (len(FIRST), ROW, True)), (len(FIRST), ROW, True))
        self.assertEqual(page.screen()[ROW:ROW + 2], [FIRST.rstrip(), ""])

    def test_with_columns_40(self):
        page = BROWSER.open(web.page_url(PAGE, "?columns=40&answers=2,14,.75,100"))
        page.wait_for_state("ended")
        self.assertEqual(page.screen(), web.page_screen(ROWS_40))

    def test_after_a_typed_run_the_address_carries_its_answers_as_typed(self):
        page = open_page("?columns=80")
        answers = ["1,5", "14", "&H1F + x", "100"]
        type_answers(page, answers)
        page.wait_for_state("ended")
        url = page.where()["url"]
        self.assertTrue(url.endswith("?columns=80&answers=1%2C5,14,%26H1F%20%2B%20x,100"), url)
        self.assertEqual(page.where()["navigations"], 1)
        # The address types the same answers again.
        again = BROWSER.open(url)
        again.wait_for_state("ended")
        self.assertEqual(again.screen(), page.screen())
        self.assertEqual([spoken(again)[i] for i in (5, 7, 9, 11)], answers)

    def test_a_run_again_is_typed_by_hand(self):
        page = BROWSER.open(web.page_url(PAGE, "?answers=2,14,0.75,100"))
        page.wait_for_state("ended")
        page.call("click", selector="#run-again")
        self.assertEqual(page.wait_for_row(FIRST.rstrip()), ROW)
        self.assertEqual(page.state(), "running")
        type_answers(page, accept.EXAMPLE_TWO[0])
        page.wait_for_state("ended")
        self.assertTrue(page.where()["url"].endswith("?answers=1,7,.5,50"))


def served(test):
    """The page's folder served on 127.0.0.1 for the length of `test`; gives the page's URL."""
    return "%s/%s" % (web.serve_folder(test, os.path.dirname(os.path.abspath(PAGE))),
                      urllib.parse.quote(os.path.basename(PAGE)))


class copying_and_printing(unittest.TestCase):
    maxDiff = None

    def copied(self, page):
        page.call("click", selector="#copy")
        self.assertEqual(web.wait_until_equal(
            lambda: page.evaluate("document.getElementById('copied').textContent"), "Copied."),
            "Copied.")
        return page.evaluate("navigator.clipboard.readText()")

    def test_the_whole_run_is_copied_as_a_pipe_has_it_whatever_the_width(self):
        # (query, window, answers typed, the break key at the end)
        cases = [("", {}, accept.EXAMPLE_ONE[0], False),
                 ("?columns=40", {}, accept.EXAMPLE_ONE[0], False),
                 ("?columns=40", {}, accept.EXAMPLE_TWO[0], False),
                 ("?columns=40", {}, ["2", "14", "0", "100"], False),
                 ("?columns=40", {}, ["1", "7", ".7"], True)]
        if web.ENGINE == "chromium":
            cases.append(("", {"width": 390, "height": 844, "phone": True},
                          accept.EXAMPLE_ONE[0], False))
        for query, window, answers, broken in cases:
            with self.subTest(query=query, window=window, answers=answers):
                page = BROWSER.open(served(self) + query, **window)
                page.wait_for_row("Length of Section in Feet -- ?")
                if broken:
                    page.type("\r".join(answers))
                    wait_for_question(page, len(answers) - 1)
                    web.wait_until_equal(entry_value(page), answers[-1])
                    page.press("Control+Backslash")
                else:
                    type_answers(page, answers)
                page.wait_for_state("ended")
                self.assertEqual(trimmed(self.copied(page)), piped_transcript(answers, broken))

    def test_a_reader_scrolls_back_over_the_rows_that_left_the_screen(self):
        page = open_page()
        type_answers(page, accept.EXAMPLE_ONE[0])
        page.wait_for_state("ended")
        rows = accept.run_rows_80(accept.EXAMPLE_ONE)
        # The screen keeps its 25 rows; the five that scrolled off stand above it.
        self.assertEqual(page.screen(), web.page_screen(rows))
        earlier = "Array.from(document.querySelectorAll('#earlier > div'), (d) => d.textContent)"
        self.assertEqual([r.rstrip() for r in page.evaluate(earlier)], rows[:5])
        # The view rests on the screen ...
        self.assertEqual(box(page, "#screen")[1], box(page, "#cells")[1])
        # ... and scrolls back to the banner (here by the wheel over the screen).
        left, top, right, bottom = box(page, "#cells")
        page.call("wheel_at", x=(left + right) / 2, y=(top + bottom) / 2, dy=-2000)
        self.assertEqual(web.wait_until_equal(
            lambda: box(page, "#earlier")[1] == box(page, "#cells")[1], True), True)
        # The next run starts with nothing above its screen, the view on the screen.
        page.call("click", selector="#run-again")
        page.wait_for_row(FIRST.rstrip())
        self.assertEqual(page.evaluate(earlier), [])
        self.assertEqual(box(page, "#screen")[1], box(page, "#cells")[1])

    @web.chromium_only
    def test_print_gives_the_whole_run_black_on_white(self):
        page = BROWSER.open(web.page_url(PAGE, "?columns=40"))
        page.wait_for_row("Length of Section in Feet -- ?")
        page.call("media", features={"media": "print"})
        self.assertEqual(styles(page, ("#display", "color"), ("#display", "backgroundColor"),
                                ("#controls", "display")),
                         ["rgb(0, 0, 0)", "rgb(255, 255, 255)", "none"])
        page.call("media", features={"media": "screen"})
        type_answers(page, accept.EXAMPLE_ONE[0])
        page.wait_for_state("ended")
        page.call("media", features={"media": "print"})
        # What is printed is the run as a pipe has it, not the screen of 40 columns.
        self.assertEqual(styles(page, ("#transcript", "display"), ("#display", "display")),
                         ["block", "none"])
        self.assertEqual(trimmed(page.evaluate("document.getElementById('transcript').innerText")),
                         piped_transcript(accept.EXAMPLE_ONE[0]))


class long_pastes(unittest.TestCase):
    def test_a_300_kb_paste_ends_its_run_within_a_second(self):
        page = open_page()
        # The first answer "2" and 299,999 blanks, of which the entry keeps 254.
        text = "2" + " " * 299999 + "\n14\n0.75\n100\n"
        elapsed = page.evaluate("""new Promise((done) => {
            const data = new DataTransfer();
            data.setData('text/plain', %r);
            const paste = new ClipboardEvent('paste', { bubbles: true, cancelable: true });
            // (A clipboard set on the event: Firefox gives a paste made by a script an empty
            // one of its own.)
            Object.defineProperty(paste, 'clipboardData', { value: data });
            const start = performance.now();
            new MutationObserver(() => {
                if (document.body.dataset.state === 'ended') done(performance.now() - start);
            }).observe(document.body, { attributes: true });
            document.activeElement.dispatchEvent(paste);
        })""" % text)
        print("300 KB paste to the end of the run: %.0f ms" % elapsed)
        self.assertLess(elapsed, 1000)
        self.assertIn(accept.EXAMPLE_ONE[1][9], page.screen())


class input_methods_and_display_settings(unittest.TestCase):
    maxDiff = None

    @web.chromium_only
    def test_composed_text_is_typed_when_committed(self):
        page = open_page()
        page.cdp("Input.imeSetComposition", text="１", selectionStart=1, selectionEnd=1)
        page.cdp("Input.imeSetComposition", text="１２", selectionStart=2, selectionEnd=2)
        # Nothing is typed while the input method composes.
        self.assertEqual(page.screen()[ROW], FIRST.rstrip())
        self.assertEqual(entry_value(page)(), "１２")
        page.cdp("Input.insertText", text="１２")
        self.assertEqual(page.wait_for_row(FIRST + "12"), ROW)
        # Committed, the field holds the answer as the entry has it.
        self.assertEqual(web.wait_until_equal(entry_value(page), "12"), "12")

    def test_full_width_digits_and_point_are_their_ascii_forms(self):
        page = open_page()
        page.insert_text("０．７５")
        page.insert_text("\u3000ｅ")
        self.assertEqual(page.wait_for_row(FIRST + "0.75 e"), ROW)

    @web.chromium_only
    def test_the_cursor_shows_in_forced_colours_and_rests_under_reduced_motion(self):
        page = open_page()
        style = ("(() => { const c = getComputedStyle(document.getElementById('cursor'));"
                 " return [c.backgroundColor, c.animationName]; })()")
        background, animation = page.evaluate(style)
        self.assertEqual(animation, "blink")
        page.call("media", features={"forcedColors": "active"})
        self.assertNotIn(page.evaluate(style)[0], ("rgba(0, 0, 0, 0)", "transparent"))
        page.call("media", features={"forcedColors": "none", "reducedMotion": "reduce"})
        self.assertEqual(page.evaluate(style)[1], "none")


def font_in_device_pixels(page):
    return page.evaluate("parseFloat(getComputedStyle(document.getElementById('screen')).fontSize)"
                         " * window.devicePixelRatio")


def cell_of(page):
    return page.evaluate("parseFloat(getComputedStyle(document.getElementById('display'))"
                         ".getPropertyValue('--cell'))")


def check_the_zoomed_cell(test, page, z, at_100):
    """The rules of the cell at zoom z, given the cell (CSS pixels) at 100%: a whole number of
    device pixels; as at 100% unless the columns fill the width (one device pixel more would
    not fit); 40 columns only where 80 would take cells under 8 CSS pixels; the screen no wider
    than the window. Gives the font in device pixels."""
    columns = widest_row(page)
    cell = cell_of(page)
    room = page.evaluate("document.documentElement.clientWidth") - 8
    test.assertAlmostEqual(cell * z, round(cell * z))
    test.assertLessEqual(cell * columns, room)
    if cell < at_100:
        test.assertGreater((cell * z + 1) / z * columns, room)
    test.assertEqual(columns == 40, room / 80 < 8, (cell, columns, room))
    # (Boxes are placed to fractions of a device pixel.)
    test.assertLessEqual(box(page, "#display")[2],
                         page.evaluate("document.documentElement.clientWidth") + 0.5 / z)
    return font_in_device_pixels(page)


ZOOMS = (1, 1.25, 1.5, 2, 3, 4)


@web.chromium_only
class zoom(unittest.TestCase):
    maxDiff = None

    def open_zoomed(self, zoom, screen_scale=1):
        """A fresh browser whose 1280x800 window is zoomed to `zoom` before the page loads,
        on a screen of `screen_scale` device pixels to a pixel."""
        profile = tempfile.mkdtemp(prefix="octaloop-profile-")
        self.addCleanup(shutil.rmtree, profile, ignore_errors=True)
        BROWSER.call("open_zoomed", url=web.page_url(PAGE), zoom=zoom,
                     screenScale=screen_scale, width=1280, height=800, profile=profile)
        page = web.Page(BROWSER)
        page.wait_for_row(FIRST.rstrip())
        return page

    def test_zooming_in_makes_the_text_larger(self):
        # The browser's zoom as Chrome's protocol gives it: the window of 1280x800 device
        # pixels, z device pixels to a CSS pixel. Each run chooses its columns at its start.
        page = open_page(width=1280, height=800)
        at_100 = cell_of(page)
        fonts = []
        for z in ZOOMS:
            with self.subTest(zoom=z):
                page.zoom_to(z)
                page.break_and_run_again()
                page.wait_for_row("Length of Section in Feet -- ?")
                fonts.append(check_the_zoomed_cell(self, page, z, at_100))
        print("screen font in device pixels at 100%%, 125%%, 150%%, 200%%, 300%%, 400%%: %s"
              % fonts)
        self.assertEqual(fonts, sorted(fonts))
        self.assertGreater(fonts[-1], fonts[0])
        # Where the screen is taller than the window the page scrolls, and the entry is shown.
        self.assertGreater(page.evaluate("document.documentElement.scrollHeight"),
                           page.evaluate("window.innerHeight"))
        page.type("2\r14\r.75\r")
        page.wait_for_row(accept.entry_row(3, "").rstrip())
        web.wait_for(lambda: box(page, "#cursor")[3] <= box(page, "#controls")[1],
                     "the entry above the controls")
        self.assertGreaterEqual(box(page, "#cursor")[1], 0)

    def test_a_page_loaded_zoomed_is_zoomed_as_well(self):
        # The zoom a browser remembers for a site is there before the page loads.
        fonts = []
        at_100 = None
        for z in ZOOMS:
            with self.subTest(zoom=z):
                page = self.open_zoomed(z)
                if at_100 is None:
                    at_100 = cell_of(page)
                fonts.append(check_the_zoomed_cell(self, page, z, at_100))
        print("loaded zoomed, screen font in device pixels at 100%%, 125%%, 150%%, 200%%, "
              "300%%, 400%%: %s" % fonts)
        self.assertEqual(fonts, sorted(fonts))
        self.assertGreater(fonts[1], fonts[0])
        self.assertGreater(fonts[-1], fonts[0])

    def test_a_denser_screen_is_not_taken_for_zoom(self):
        # Twice the device pixels to a pixel, the page is laid out as on a plain screen (in
        # CSS pixels, to within the finer rounding), zoomed or not.
        for z in (1, 2):
            with self.subTest(zoom=z):
                plain = self.open_zoomed(z)
                cell, columns = cell_of(plain), widest_row(plain)
                dense = self.open_zoomed(z, screen_scale=2)
                self.assertEqual(widest_row(dense), columns)
                self.assertGreaterEqual(cell_of(dense), cell)
                self.assertLess(cell_of(dense), cell + 1)

    def test_a_panel_beside_the_page_is_not_taken_for_zoom(self):
        # Developer tools or a side bar beside the page narrow it inside a window as wide as
        # before, and its height stays: no zoom, the screen fits what is left.
        plain = open_page(width=960, height=713)
        cell, columns = cell_of(plain), widest_row(plain)
        beside = open_page(width=960, height=713, init="""
            Object.defineProperty(window, 'outerWidth', { get: () => 1280 });
            Object.defineProperty(window, 'outerHeight', { get: () => 800 });""")
        self.assertEqual(beside.evaluate("window.outerWidth / window.innerWidth"), 1280 / 960)
        self.assertEqual((cell_of(beside), widest_row(beside)), (cell, columns))


def after_two_frames(page):
    """Returns once the page has drawn two frames: what a resize changes has been laid out."""
    page.evaluate("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))")


def stub_visual_viewport(page, height):
    """A visual viewport `height` CSS pixels high at the top of the window, as an on-screen
    keyboard laid over the page leaves it, told to the page as the browser tells it."""
    page.evaluate("""(() => {
        const real = window.visualViewport;
        const shown = new EventTarget();
        for (const name of ['width', 'offsetLeft', 'pageLeft', 'pageTop', 'scale'])
            Object.defineProperty(shown, name, { get: () => real[name] });
        Object.defineProperty(shown, 'height', { get: () => %d });
        Object.defineProperty(shown, 'offsetTop', { get: () => 0 });
        Object.defineProperty(window, 'visualViewport', { get: () => shown });
        real.dispatchEvent(new Event('resize'));
    })()""" % height)


@web.chromium_only
class a_phone_s_keyboard(unittest.TestCase):
    maxDiff = None

    def open_phone(self, width=390, height=844):
        page = BROWSER.open(web.page_url(PAGE), width=width, height=height, phone=True)
        page.wait_for_row("Length of Section in Feet -- ?")
        page.type("2\r14\r")
        wait_for_question(page, 2)
        return page

    def check_entry_and_keys_in_sight(self, page, bottom):
        cursor = box(page, "#cursor")
        self.assertGreaterEqual(cursor[1], 0)
        self.assertLessEqual(cursor[3], box(page, "#keys")[1])
        for key in ("#key-escape", "#key-point", "#key-enter", "#key-break"):
            self.assertLessEqual(box(page, key)[3], bottom, key)
            self.assertGreaterEqual(box(page, key)[1], 0, key)

    def test_a_keyboard_that_makes_the_window_shorter_leaves_the_text_as_large(self):
        page = self.open_phone()
        font = font_in_device_pixels(page)
        page.call("resize", width=390, height=450)
        web.wait_for(lambda: page.evaluate("window.innerHeight") == 450, "the shorter window")
        after_two_frames(page)
        self.assertEqual(font_in_device_pixels(page), font)
        web.wait_for(lambda: box(page, "#cursor")[3] <= box(page, "#keys")[1], "the entry shown")
        self.check_entry_and_keys_in_sight(page, 450)
        page.insert_text("0.75")
        web.wait_until_equal(entry_value(page), "0.75")
        self.check_entry_and_keys_in_sight(page, 450)

    def test_a_keyboard_laid_over_the_page_leaves_the_keys_above_it(self):
        page = self.open_phone()
        font = font_in_device_pixels(page)
        stub_visual_viewport(page, 420)
        after_two_frames(page)
        self.check_entry_and_keys_in_sight(page, 420)
        self.assertEqual(font_in_device_pixels(page), font)
        page.call("click", selector="#key-point")
        self.assertEqual(web.wait_until_equal(entry_value(page), "."), ".")

    def test_a_landscape_phone_takes_the_largest_cell_across(self):
        page = self.open_phone(width=844, height=390)
        self.assertEqual(widest_row(page), 80)
        cells = box(page, "#cells")
        self.assertGreaterEqual(cells[2] - cells[0], 0.9 * 844)
        self.assertGreaterEqual(cell_of(page), 10)
        self.check_entry_and_keys_in_sight(page, 390)

    def test_at_360_pixels_the_text_keeps_a_margin(self):
        page = self.open_phone(width=360, height=740)
        self.assertEqual(widest_row(page), 40)
        display, cells = box(page, "#display"), box(page, "#cells")
        self.assertGreaterEqual(cells[0] - display[0], 4)
        self.assertGreaterEqual(display[2] - cells[2], 4)
        self.assertGreaterEqual(display[0], 0)
        self.assertLessEqual(display[2], 360)


class when_it_cannot_run(unittest.TestCase):
    maxDiff = None

    def check_told(self, page, selector):
        told = page.evaluate(
            "(() => { const n = document.querySelector(%r); return n && n.offsetParent !== null"
            " ? n.innerText.replace(/\\s+/g, ' ') : null; })()" % selector)
        self.assertIsNotNone(told, "the note shows")
        self.assertIn("needs a web browser with JavaScript and WebAssembly", told)
        self.assertIn("runs in a terminal", told)
        for hidden in ("#display", "#controls"):
            self.assertEqual(page.evaluate(
                "getComputedStyle(document.querySelector(%r)).display" % hidden), "none", hidden)

    def test_without_webassembly_the_page_says_so(self):
        page = BROWSER.open(web.page_url(PAGE), init="delete window.WebAssembly")
        web.wait_for(lambda: page.state() == "cannot-run", "the page's note")
        self.check_told(page, "#cannot-run")

    @web.chromium_only
    def test_without_javascript_the_page_says_so(self):
        page = BROWSER.open(web.page_url(PAGE), javascript=False)
        self.check_told(page, ".cannot-run")


class accessibility_checks(unittest.TestCase):
    maxDiff = None

    def test_axe_finds_no_serious_violation_at_the_banner_mid_entry_and_at_the_end(self):
        page = open_page()
        self.assertEqual(page.call("axe", impacts=SERIOUS), [], "at the banner")
        page.type("2\r1")
        page.wait_for_row(accept.entry_row(1, "1"))
        self.assertEqual(page.call("axe", impacts=SERIOUS), [], "mid-entry")
        page.type("4\r0.75\r100\r")
        page.wait_for_state("ended")
        self.assertEqual(page.call("axe", impacts=SERIOUS), [], "at the end")


if __name__ == "__main__":
    PAGE, names = web.take_arguments(sys.argv)
    web.skip_without_browser()
    unittest_main.main(names or web.cases_for_the_engine(sys.modules[__name__]))

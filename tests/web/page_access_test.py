#!/usr/bin/env python3
"""The page for every user, in Debian's chromium (headless): a phone typing through its
keyboard's input events alone, windows from 320 px to 1920x1080, the keyboard left to the user
(Tab, the browser's shortcuts, the keypad's decimal key), what a screen reader is told, the
answers carried in the address, copying and printing the listing, a long paste, input methods
and full-width digits, forced colours and reduced motion, and axe-core's findings.

Usage: page_access_test.py PATH_TO_OCTALOOP_HTML
The expected rows are the terminal suite's (tests/terminal) and the piped tests' error table.
"""
import functools
import http.server
import os
import sys
import threading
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
                            QUESTIONS, TITLE_ROWS)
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
        self.assertEqual(page.evaluate("document.getElementById('entry').value"), "")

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

    def test_tab_reaches_run_again_after_the_end(self):
        page = open_page()
        type_answers(page, accept.EXAMPLE_ONE[0])
        page.wait_for_state("ended")
        for _ in range(3):
            page.press("Tab")
            if page.where()["focus"] == "run-again":
                break
        self.assertEqual(page.where()["focus"], "run-again")
        self.assertTrue(page.evaluate(
            "document.getElementById('run-again').matches(':focus-visible')"))
        page.press("Enter")
        self.assertEqual(page.wait_for_row(FIRST.rstrip()), ROW)
        self.assertEqual(page.where()["focus"], "entry")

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

    def test_in_40_columns_the_rows_a_margin_wrapped_are_told_as_one(self):
        page = BROWSER.open(web.page_url(PAGE, "?columns=40"))
        page.wait_for_row(FIRST.rstrip())
        type_answers(page, accept.EXAMPLE_ONE[0])
        page.wait_for_state("ended")
        # The banner's and the third question's wraps are no line ends; a number that does not
        # fit beside its label is moved to a row of its own by a line end.
        told = told_for(*accept.EXAMPLE_ONE)
        for label, number in zip(LABELS, FIRST_EXAMPLE[1]):
            if len(label) + len(number) > 40:
                at = next(i for i, t in enumerate(told) if t.startswith(label))
                told[at:at + 1] = [label.strip(), told[at][len(label):].strip()]
        self.assertEqual(spoken(page), told)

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
    handler = functools.partial(http.server.SimpleHTTPRequestHandler,
                                directory=os.path.dirname(os.path.abspath(PAGE)))
    handler.log_message = lambda *args: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    test.addCleanup(server.server_close)
    test.addCleanup(server.shutdown)
    return "http://127.0.0.1:%d/%s" % (server.server_port, urllib.parse.quote(
        os.path.basename(PAGE)))


class copying_and_printing(unittest.TestCase):
    maxDiff = None

    def test_the_listing_is_copied_as_plain_rows(self):
        page = BROWSER.open(served(self))
        page.wait_for_row(FIRST.rstrip())
        type_answers(page, accept.EXAMPLE_ONE[0])
        page.wait_for_state("ended")
        page.call("click", selector="#copy")
        self.assertEqual(web.wait_until_equal(
            lambda: page.evaluate("document.getElementById('copied').textContent"), "Copied."),
            "Copied.")
        rows = web.page_screen(accept.run_rows_80(accept.EXAMPLE_ONE))
        while rows[-1] == "":
            rows.pop()
        self.assertEqual(page.evaluate("navigator.clipboard.readText()"), "\n".join(rows) + "\n")

    @web.chromium_only
    def test_print_shows_the_screen_black_on_white(self):
        page = open_page()
        page.call("media", features={"media": "print"})
        colours = page.evaluate(
            "(() => { const d = getComputedStyle(document.getElementById('display'));"
            " return [d.color, d.backgroundColor,"
            " getComputedStyle(document.getElementById('controls')).display]; })()")
        self.assertEqual(colours, ["rgb(0, 0, 0)", "rgb(255, 255, 255)", "none"])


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
        page.cdp("Input.insertText", text="１２")
        self.assertEqual(page.wait_for_row(FIRST + "12"), ROW)
        self.assertEqual(page.evaluate("document.getElementById('entry').value"), "")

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

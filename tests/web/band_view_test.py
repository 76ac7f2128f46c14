#!/usr/bin/env python3
"""The view across a band: its table against the piped program's own listing for the same four
answers at every row's frequency (the 16 digits exactly, the four significant figures formed from
them here by the rules: the decimal point moved for the unit, rounded half to even), the amateur
bands of each IARU region, the range in the address and back, a row that stops with an error,
the table as a screen reader finds it, Copy as tab-separated text, the charts in forced colours
and on a 360-pixel phone, and no view after a run that did not come to its end.

Usage: band_view_test.py PAGE LISTING_COMMAND... [--engine firefox] [CASE ...]
LISTING_COMMAND runs the program piped (the node build, or the terminal program).
"""
import concurrent.futures
import decimal
import os
import subprocess
import sys
import unittest
import urllib.parse

import browser_page as web

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from dialogue_texts import FIRST_EXAMPLE, LABELS, SECOND_EXAMPLE  # noqa: E402
import unittest_main  # noqa: E402

PAGE = None
LISTING = []
BROWSER = None

# The table's columns after the frequency: the listing's result, its heading, the power of ten
# from the listing's unit to the table's (the voltage's is chosen per table: V or kV).
COLUMNS = (
    (0, "Radiation resistance (Ω)", 0),
    (1, "Loss resistance (Ω)", 0),
    (2, "Efficiency (%)", 2),
    (4, "Inductive reactance (Ω)", 0),
    (5, "Tuning capacitor (pF)", 0),
    (6, "Q", 0),
    (7, "Bandwidth (kHz)", 3),
    (8, "Distributed capacitance (pF)", 0),
    (9, "Capacitor voltage", None),
)

# The bands' limits in MHz by IARU region 1, 2, 3, from the regions' band plans.
BANDS = (
    ("160 m", ((1.81, 2), (1.8, 2), (1.8, 2))),
    ("80 m", ((3.5, 3.8), (3.5, 4), (3.5, 3.9))),
    ("40 m", ((7, 7.2), (7, 7.3), (7, 7.2))),
    ("30 m", ((10.1, 10.15),) * 3),
    ("20 m", ((14, 14.35),) * 3),
    ("17 m", ((18.068, 18.168),) * 3),
    ("15 m", ((21, 21.45),) * 3),
    ("12 m", ((24.89, 24.99),) * 3),
    ("10 m", ((28, 29.7),) * 3),
)


def setUpModule():
    global BROWSER
    BROWSER = web.Browser()


def tearDownModule():
    BROWSER.close()


def piped_listing(answers):
    """The program's listing for four typed answers: the ten result rows as shown (trailing
    blanks removed), or the report row."""
    done = subprocess.run(LISTING, input="".join(a + "\n" for a in answers).encode(),
                          stdout=subprocess.PIPE, timeout=60, check=True)
    lines = [line.rstrip() for line in done.stdout.decode("ascii").splitlines()]
    report = [line for line in lines if line.startswith("Error")]
    if report:
        return {"report": " ".join(report[0].split())}
    rows = [line for line in lines if line.startswith(LABELS)]
    assert len(rows) == 10, lines
    return {"rows": rows}


def listings(answers, frequencies):
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        return list(pool.map(
            lambda f: piped_listing((answers[0], f, answers[2], answers[3])), frequencies))


def number_of(row, index):
    """The number text of result row `index` without its blanks and unit."""
    text = row[len(LABELS[index]):]
    if index == 0:
        text = text[:text.rindex(" Ohms.")]
    return text.strip()


def four_figures(text, shift):
    """The number text, its decimal point moved `shift` places right, rounded half to even to four
    significant figures; plain from 0.001 up to below 10^6, d.dddE±n otherwise."""
    value = decimal.Decimal(text).scaleb(shift)
    if value == 0:
        return "0"
    sign, digits, exponent = value.as_tuple()
    point = len(digits) + exponent  # digits before the decimal point
    rounded = value.quantize(decimal.Decimal(1).scaleb(point - 4), rounding=decimal.ROUND_HALF_EVEN)
    _, digits, exponent = rounded.as_tuple()
    digits = "".join(map(str, digits))[:4]
    point = len(rounded.as_tuple().digits) + exponent
    lead = "-" if sign else ""
    if point <= -3 or point > 6:
        return "%s%s.%sE%d" % (lead, digits[0], digits[1:], point - 1)
    if point <= 0:
        return lead + "0." + "0" * -point + digits
    if point < 4:
        return lead + digits[:point] + "." + digits[point:]
    return lead + digits + "0" * (point - 4)


def open_view(query, **size):
    page = BROWSER.open(web.page_url(PAGE, query), **size)
    page.wait_for_state("ended")
    web.wait_for(lambda: page.evaluate(
        "!!document.querySelector('#band-table tbody tr') && !document.getElementById('band-view').hidden"),
        "the view across the band")
    return page


def table_of(page, details=False):
    """The table as the page shows it: headings, and each row's frequency, cells and (with
    `details`, every row's button pressed to open it) the listing text of its detail row."""
    return page.evaluate("""((details) => {
      const t = document.getElementById('band-table');
      if (details)
        for (const b of t.querySelectorAll('tbody th button[aria-expanded=false]')) b.click();
      const head = Array.from(t.tHead.rows[0].cells).map((c) => c.textContent);
      const rows = [];
      for (const tr of t.tBodies[0].rows) {
        if (tr.classList.contains('band-detail')) {
          rows[rows.length - 1].detail = tr.querySelector('pre').textContent;
          continue;
        }
        const cells = Array.from(tr.cells);
        rows.push({ frequency: cells[0].textContent, header: cells[0].tagName,
                    scope: cells[0].getAttribute('scope'),
                    cells: cells.slice(1).map((c) => c.textContent),
                    titles: cells.slice(1).map((c) => c.title) });
      }
      return { head, rows, caption: t.caption.textContent };
    })(%s)""" % ("true" if details else "false"))


class band_table(unittest.TestCase):
    maxDiff = None

    def check_against_the_listing(self, page, answers):
        table = table_of(page, details=True)
        frequencies = [row["frequency"] for row in table["rows"]]
        for f in frequencies:
            # A decimal text of at most six significant digits, as a user would type it.
            digits = decimal.Decimal(f).as_tuple().digits
            self.assertLessEqual(len(digits), 6, f)
        expected = listings(answers, frequencies)
        voltages = [abs(decimal.Decimal(number_of(e["rows"][9], 9)))
                    for e in expected if "rows" in e]
        kilo = max(voltages, default=0) >= 1000
        headings = [h if index != 9 else h + (" (kV)" if kilo else " (V)")
                    for index, h, _ in COLUMNS]
        self.assertEqual(table["head"], ["Frequency (MHz)"] + headings)
        for row, listing in zip(table["rows"], expected):
            if "report" in listing:
                self.assertEqual(row["cells"], [listing["report"]], row["frequency"])
                continue
            # The program's own digits, exactly as the listing shows them.
            self.assertEqual(row["detail"].split("\n")[1:], listing["rows"], row["frequency"])
            for cell, title, (index, _, shift) in zip(row["cells"], row["titles"], COLUMNS):
                number = number_of(listing["rows"][index], index)
                if shift is None:
                    shift = -3 if kilo else 0
                self.assertEqual(cell, four_figures(number, shift),
                                 "%s MHz, %s" % (row["frequency"], LABELS[index]))
                self.assertIn(number, title)
        return table

    def test_four_figures_round_the_text_half_to_even(self):
        # text, places the point moves, the four figures
        cases = (
            ("1.2345", 0, "1.234"), ("1.2355", 0, "1.236"), ("1.23450001", 0, "1.235"),
            ("9.9995", 0, "10.00"), ("99995", 0, "100000"), ("9999500", 0, "1.000E7"), ("123450", 0, "123400"),
            ("1.00005", 0, "1.000"), ("4.349226401245687E-006", 6, "4.349"),
            ("-.9656816720962524", 2, "-96.57"), ("3819.80810546875", -3, "3.820"),
            (".0012345", 0, "0.001234"), ("1.234500000000001E-004", 0, "1.235E-4"),
            ("3.670835122466087E-002", 3, "36.71"), ("0", 3, "0"), ("5E-046", 0, "5.000E-46"),
            ("2.5E+020", 0, "2.500E20"),
        )
        page = open_view("?answers=2,14,0.75,100&band=7,7.3,2")
        for text, shift, expected in cases:
            self.assertEqual(four_figures(text, shift), expected, text)
            self.assertEqual(page.evaluate(
                "Module.octaloopBandView.fourFigures(%r, %d)" % (text, shift)), expected, text)

    def test_a_band_from_the_address_against_the_piped_listing(self):
        answers = FIRST_EXAMPLE[0]
        page = open_view("?answers=" + ",".join(answers) + "&band=7,7.3")
        table = self.check_against_the_listing(page, answers)
        self.assertEqual(len(table["rows"]), 20)
        self.assertEqual(table["rows"][0]["frequency"], "7")
        self.assertEqual(table["rows"][-1]["frequency"], "7.3")
        self.assertEqual(page.evaluate("document.getElementById('band-choice').value"), "2")
        # The inductance, the same in every row, said once, in the table's unit and in full.
        self.assertIn("Inductance 4.349 µH at every frequency (4.349226401245687E-006 H)",
                      page.evaluate("document.getElementById('band-loop').textContent"))

    def test_the_default_range_is_the_runs_frequency_to_twice_it(self):
        answers = SECOND_EXAMPLE[0]
        page = BROWSER.open(web.page_url(PAGE, "?answers=" + ",".join(answers)))
        page.wait_for_state("ended")
        self.assertEqual(page.evaluate("document.getElementById('band-view').hidden"), True)
        page.call("click", selector="#band-toggle")
        web.wait_for(lambda: page.evaluate("!!document.querySelector('#band-table tbody tr')"),
                     "the table")
        table = self.check_against_the_listing(page, answers)
        self.assertEqual([table["rows"][0]["frequency"], table["rows"][-1]["frequency"]],
                         ["7", "14"])
        # The first row is the run itself: the listing the dialogue showed.
        self.assertEqual(table["rows"][0]["detail"].split("\n")[1:],
                         [(label + number + (" Ohms." if i == 0 else "")).rstrip()
                          for i, (label, number) in enumerate(zip(LABELS, SECOND_EXAMPLE[1]))])
        web.wait_for(lambda: "band=7,14" in page.where()["url"], "the range in the address")

    def test_rows_that_stop_show_the_error_the_listing_reports(self):
        # 0 MHz stops statement 15 (0 / 0); a frequency too large for a single stops its entry.
        answers = FIRST_EXAMPLE[0]
        page = open_view("?answers=" + ",".join(answers) + "&band=0,1,3")
        table = self.check_against_the_listing(page, answers)
        self.assertEqual(table["rows"][0]["cells"], ["Error 11 at pgm-ctr: 419"])
        self.assertEqual(len(table["rows"]), 3)
        page = open_view("?answers=" + ",".join(answers) + "&band=1e38,1e39,2")
        table = self.check_against_the_listing(page, answers)
        self.assertEqual(table["rows"][1], dict(table["rows"][1], frequency="1e+39",
                                                cells=["Error 6 at pgm-ctr: 80"]))
        summary = page.evaluate("document.getElementById('band-chart-tuning-summary').textContent")
        self.assertIn("break where a row stopped with an error (2 of 2 rows)", summary)
        self.assertIn("No row gave values.", summary)


class band_controls(unittest.TestCase):
    maxDiff = None

    def test_the_bands_of_each_region(self):
        page = open_view("?answers=2,14,0.75,100&band=7,7.3")
        for region in range(3):
            options = page.evaluate("""((region) => {
              const r = document.getElementById('band-region');
              r.value = String(region);
              r.dispatchEvent(new Event('change'));
              return Array.from(document.getElementById('band-choice').options)
                .map((o) => o.textContent);
            })(%d)""" % region)
            bands = ["%s (%g to %g MHz)" % (name, *limits[region]) for name, limits in BANDS]
            self.assertEqual(options[1:-1], bands, "region %d" % (region + 1))
            self.assertTrue(options[0].startswith("The run’s frequency to twice it (14 to 28"))
            self.assertEqual(options[-1], "Typed limits")
            self.assertFalse([o for o in options if o.startswith("60 m")])
        # Choosing a band shows it and carries it in the address.
        page.evaluate("""(() => {
          const r = document.getElementById('band-region');
          r.value = '0';
          r.dispatchEvent(new Event('change'));
          const c = document.getElementById('band-choice');
          c.value = '0';
          c.dispatchEvent(new Event('change'));
        })()""")
        table = table_of(page)
        self.assertEqual([table["rows"][0]["frequency"], table["rows"][-1]["frequency"]],
                         ["1.81", "2"])
        web.wait_for(lambda: "band=1.81,2" in page.where()["url"], "the band in the address")

    def test_the_range_in_the_address_and_back(self):
        page = open_view("?answers=2,14,0.75,100&band=3.5,4,12")
        self.assertEqual(len(table_of(page)["rows"]), 12)
        self.assertEqual(page.evaluate("document.getElementById('band-choice').value"), "1")
        # Typed limits and rows, shown with Enter in the form.
        page.evaluate("document.getElementById('band-low').value = '10'")
        page.evaluate("document.getElementById('band-high').value = '11.5'")
        page.evaluate("document.getElementById('band-rows').value = '4'")
        page.call("click", selector="#band-rows")
        page.press("Enter")
        web.wait_for(lambda: len(table_of(page)["rows"]) == 4, "four rows")
        url = web.wait_for(lambda: "band=10" in page.where()["url"] and page.where()["url"],
                           "the typed range in the address")
        query = urllib.parse.parse_qs(urllib.parse.urlparse(url).query)
        self.assertEqual(query["band"], ["10,11.5,4"])
        self.assertEqual(query["answers"], ["2,14,0.75,100"])
        self.assertEqual(page.evaluate("document.getElementById('band-choice').value"), "typed")
        shown = table_of(page)
        # The address opens the same view again.
        again = open_view(urllib.parse.urlparse(url).query and "?" + urllib.parse.urlparse(url).query)
        self.assertEqual(table_of(again), shown)
        self.assertEqual([r["frequency"] for r in shown["rows"]], ["10", "10.5", "11", "11.5"])
        # Limits that are not numbers are refused with a reason; the table stays.
        again.evaluate("document.getElementById('band-low').value = '10,5'")
        again.call("click", selector="#band-form button[type=submit]")
        self.assertIn("Type both limits as numbers",
                      again.evaluate("document.getElementById('band-problem').textContent"))
        self.assertEqual(table_of(again), shown)
        # Closing the view takes the range out of the address.
        again.call("click", selector="#band-toggle")
        self.assertNotIn("band=", again.where()["url"])
        self.assertIn("answers=2,14,0.75,100", again.where()["url"])

    def test_no_view_after_a_run_that_did_not_come_to_its_end(self):
        page = BROWSER.open(web.page_url(PAGE, "?answers=2,14,0,100&band=7,7.3"))
        page.wait_for_state("ended")
        self.assertTrue(page.evaluate("document.getElementById('band').hidden"))
        # Running again with answers that list hides nothing of the dialogue and shows the view.
        page.call("click", selector="#run-again")
        page.wait_for_state("running")
        page.type("2\n14\n0.75\n100\n")
        page.wait_for_state("ended")
        web.wait_for(lambda: page.evaluate("!document.getElementById('band').hidden"), "the view")

    @web.chromium_only
    def test_copy_gives_the_table_as_tab_separated_text(self):
        page = open_view("?answers=2,14,0.75,100&band=0,2,3")
        page.call("click", selector="#band-copy")
        web.wait_for(lambda: page.evaluate(
            "document.getElementById('band-copied').textContent") == "Copied.", "copied")
        text = page.evaluate("navigator.clipboard.readText()")
        lines = text.split("\n")
        self.assertEqual(lines[-1], "")
        head = lines[0].split("\t")
        self.assertEqual(head[0], "Frequency (MHz)")
        self.assertIn("Inductance (µH)", head)
        self.assertEqual(lines[1], "0\tError 11 at pgm-ctr: 419")
        table = table_of(page)
        for line, row in zip(lines[2:-1], table["rows"][1:]):
            fields = line.split("\t")
            self.assertEqual(fields[0], row["frequency"])
            self.assertEqual(len(fields), 11)
            self.assertEqual(fields[4], "4.349")  # the inductance in µH
            self.assertEqual([f for i, f in enumerate(fields[1:]) if i != 3], row["cells"])


class band_for_every_user(unittest.TestCase):
    maxDiff = None

    def test_a_screen_reader_finds_a_table_with_headers(self):
        page = open_view("?answers=2,14,0.75,100&band=7,7.3")
        table = table_of(page)
        self.assertTrue(table["caption"].startswith("The loop’s results from 7 to 7.3 MHz"))
        for row in table["rows"]:
            self.assertEqual((row["header"], row["scope"]), ("TH", "row"))
        scopes = page.evaluate(
            "Array.from(document.querySelectorAll('#band-table thead th')).map((h) => h.scope)")
        self.assertEqual(set(scopes), {"col"})
        # A row's full digits open under it, announced by its button's state.
        page.call("click", selector="#band-table tbody th button")
        self.assertEqual(page.evaluate(
            "document.querySelector('#band-table tbody th button').getAttribute('aria-expanded')"),
            "true")
        self.assertFalse(page.evaluate("document.getElementById('band-detail-0').hidden"))
        # The charts are images with their words, and the words name the extremes.
        charts = page.evaluate("""Array.from(document.querySelectorAll('#band-charts svg')).map(
          (s) => [s.getAttribute('role'),
                  document.getElementById(s.getAttribute('aria-labelledby')).textContent])""")
        self.assertEqual([role for role, _ in charts], ["img", "img"])
        self.assertIn("Tuning capacitor lowest 109.3 pF at 7.3 MHz, highest 118.9 pF at 7 MHz",
                      charts[0][1])
        self.assertIn("capacitor voltage lowest", charts[0][1])
        self.assertIn("highest 6.566 kV at 7 MHz", charts[0][1])
        self.assertIn("optimistic", page.evaluate(
            "document.getElementById('band-note').textContent"))
        self.assertEqual(page.call("axe", impacts=["serious", "critical"]), [])

    @web.chromium_only
    def test_forced_colours_tell_the_lines_apart_without_colour(self):
        page = open_view("?answers=2,14,0.75,100&band=7,7.3")
        page.call("media", features={"forcedColors": "active"})
        looks = page.evaluate("""Array.from(document.querySelectorAll(
          '#band-chart-tuning .series path')).map((p) => {
            const s = getComputedStyle(p);
            return [s.stroke, s.strokeDasharray];
          })""")
        text = page.evaluate("getComputedStyle(document.body).color")
        self.assertEqual({stroke for stroke, _ in looks}, {text}, "both lines in the text colour")
        dashes = {dash for _, dash in looks}
        self.assertEqual(len(dashes), 2, "one line solid, one dashed")
        markers = page.evaluate("""[0, 1].map((s) => Array.from(new Set(Array.from(
          document.querySelectorAll('#band-chart-tuning .series-' + s + ' .marker')).map(
          (m) => m.tagName))))""")
        self.assertEqual(markers, [["circle"], ["rect"]])
        page.evaluate("document.getElementById('band-charts').scrollIntoView()")
        page.call("screenshot", file=os.path.join(os.getcwd(), "band-forced-colours.png"))

    @web.chromium_only
    def test_on_a_360_pixel_phone_the_page_keeps_its_width(self):
        page = open_view("?answers=2,14,0.75,100&band=7,7.3", width=360, height=740, phone=True)
        widths = page.evaluate("""(() => ({
          page: document.documentElement.scrollWidth,
          charts: Array.from(document.querySelectorAll('#band-charts svg')).map(
            (s) => s.getBoundingClientRect().right),
          table: document.getElementById('band-table-wrap').getBoundingClientRect().right,
        }))()""")
        self.assertLessEqual(widths["page"], 360)
        self.assertLessEqual(widths["table"], 360)
        for right in widths["charts"]:
            self.assertLessEqual(right, 360)
        page.evaluate("document.getElementById('band-view').scrollIntoView()")
        page.call("screenshot", file=os.path.join(os.getcwd(), "band-phone-360.png"))


if __name__ == "__main__":
    arguments = sys.argv[1:]
    engine = []
    if "--engine" in arguments:
        at = arguments.index("--engine")
        engine = arguments[at:at + 2]
        del arguments[at:at + 2]
    # PAGE, the listing command, then any cases named (a class or class.method of this file).
    classes = {name for name, value in vars(sys.modules[__name__]).items()
               if isinstance(value, type) and issubclass(value, unittest.TestCase)}
    cases = [a for a in arguments[1:] if a.split(".")[0] in classes]
    LISTING = [a for a in arguments[1:] if a not in cases]
    PAGE, names = web.take_arguments([sys.argv[0], arguments[0]] + engine + cases)
    web.skip_without_browser()
    unittest_main.main(names or web.cases_for_the_engine(sys.modules[__name__]))

#!/usr/bin/env python3
"""Whole listings against an independent computation in exact arithmetic
(tests/support/listing_model.py: every operation rounded once to extended from its exact result,
every store rounded once to single, a correctly rounded logarithm and 2^x - 1, the number display
form step by step), on both arithmetic paths alike.

- Near-cancelling inputs: side lengths close to 0.0302188335 times the diameter, where statement
  16's logarithm term nearly cancels 6.386 and one unit in the last place of the logarithm reaches
  the listing. The table comes from bench/near_cancelling_search.cpp (its default diameters and
  seed): inputs whose inductance differs between the x87's own FYL2X and the correctly rounded
  logarithm. The first two were found by hand.
- Inputs at the edges of the formulas: no power, a negative inductance, the largest power.
- Random inputs across magnitudes, typed in plain and in exponent notation, so that the display
  form and the conversion form their powers of ten from 2^x - 1 for many exponents, and some runs
  stop with error 6 or 11 where the model says they must.

Usage: exact_listings_test.py [EMULATOR...] PATH_TO_OCTALOOP (an emulator runs a cross-built program)
"""
import os
import random
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import listing_model  # noqa: E402
import unittest_main  # noqa: E402
from dialogue_texts import (BANNER, FIRST_EXAMPLE, HEADING_ROWS, PROMPTS, SECOND_EXAMPLE,  # noqa: E402
                            result_rows)

PROGRAM = []  # the command that starts the program

# side length, frequency, diameter, power, as typed
NEAR_CANCELLING = (
    ("0.022789428", "14", "0.754146516", "100"),
    ("0.0583030172", "14", "1.92936027", "100"),
    ("0.0171936285", "14", "0.568970621", "100"),
    ("0.254815876", "14", "8.43235268", "100"),
    ("0.0212331358", "14", "0.702645768", "100"),
    ("0.112649426", "14", "3.72778871", "100"),
    ("0.045801241", "14", "1.51565216", "100"),
    ("0.0109393606", "14", "0.362004726", "100"),
    ("0.116449684", "14", "3.85354664", "100"),
    ("0.152286738", "14", "5.03946442", "100"),
    ("0.102958277", "14", "3.40708962", "100"),
    ("0.20801802", "14", "6.88372083", "100"),
    ("0.00475896057", "14", "0.157483258", "100"),
    ("0.0113235386", "14", "0.374717912", "100"),
    ("0.258657753", "14", "8.55948810", "100"),
    ("0.018379176", "14", "0.608202718", "100"),
    ("0.235412493", "14", "7.79025759", "100"),
    ("0.169367269", "14", "5.60469269", "100"),
    ("0.20801802", "14", "6.88372094", "100"),
    ("0.0281623565", "14", "0.931947174", "100"),
    ("0.175473005", "14", "5.80674311", "100"),
    ("0.0237473119", "14", "0.785844727", "100"),
    ("0.223839447", "14", "7.40728301", "100"),
    ("0.0796017274", "14", "2.63417573", "100"),
    ("0.0942627713", "14", "3.11933858", "100"),
    ("0.00777832884", "14", "0.257400041", "100"),
    ("0.0211709086", "14", "0.700586549", "100"),
)

PATHS = {"x87 unit where fitted": None, "software (87=F)": "F"}


def full_run(answers, numbers):
    entries = "".join(p + a + "\n" for p, a in zip(PROMPTS, answers))
    return BANNER + entries + HEADING_ROWS + "".join(row + "\n" for row in result_rows(numbers))


def run(answers, setting_87):
    env = {k: v for k, v in os.environ.items() if k != "87"}
    if setting_87 is not None:
        env["87"] = setting_87
    done = subprocess.run(PROGRAM, input="".join(a + "\n" for a in answers).encode(),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, timeout=60)
    return done.returncode, done.stdout.decode("utf-8")


class the_model(unittest.TestCase):
    """The model itself, against what the program must show."""

    def test_gives_both_worked_examples(self):
        for answers, numbers in (FIRST_EXAMPLE, SECOND_EXAMPLE):
            self.assertEqual(listing_model.listing(*answers), numbers)

    def test_gives_the_correctly_rounded_inductance_and_bandwidth_of_the_hand_found_cases(self):
        first = listing_model.listing(*NEAR_CANCELLING[0])
        self.assertEqual(first[3], "-2.163327275807281E-017 ")
        second = listing_model.listing(*NEAR_CANCELLING[1])
        self.assertEqual(second[7], " 4269797.5 ")

    def test_every_case_of_the_table_shows_one_unit_of_the_logarithm(self):
        # A logarithm one unit off in either direction changes the stored inductance for at
        # least one of the two directions: the table holds only inputs where it shows.
        for side, _, diameter, _ in NEAR_CANCELLING:
            correct = listing_model.statement_16(side, diameter)
            moved = {listing_model.statement_16(side, diameter, units) for units in (-1, 1)}
            self.assertTrue(moved - {correct}, (side, diameter))


class near_cancelling_listings(unittest.TestCase):
    def test_listing_is_the_exact_models_on_both_paths(self):
        for answers in NEAR_CANCELLING:
            expected = full_run(answers, listing_model.listing(*answers))
            for path, setting in PATHS.items():
                with self.subTest(answers=answers, path=path):
                    status, out = run(answers, setting)
                    self.assertEqual(status, 0)
                    self.assertEqual(out, expected)


# Inputs at the edges of the formulas, each with the answers the model computes it from: no power
# (no voltage), a side so short that the inductance and Q come out negative without a fault, the
# largest power a single holds, and a power whose exponent is beyond the range, which counts as 0.
EDGES = (
    (("2", "14", "0.75", "0"), ("2", "14", "0.75", "0")),
    (("0.02", "14", "0.75", "100"), ("0.02", "14", "0.75", "100")),
    (("2", "14", "0.75", "3.4E38"), ("2", "14", "0.75", "3.4E38")),
    (("2", "14", "0.75", "1E307"), ("2", "14", "0.75", "0")),
)


class edge_listings(unittest.TestCase):
    def test_listing_is_the_exact_models_on_both_paths(self):
        for answers, computed_from in EDGES:
            expected = full_run(answers, listing_model.listing(*computed_from))
            for path, setting in PATHS.items():
                with self.subTest(answers=answers, path=path):
                    status, out = run(answers, setting)
                    self.assertEqual(status, 0)
                    self.assertEqual(out, expected)


def random_number(r, low, high):
    """A positive decimal of 1 to 9 significant digits with a decimal exponent in [low, high], at
    most 15 characters, so that every prompt row stays within the 80 columns."""
    digits = r.randrange(1, 10)
    mantissa = str(r.randrange(10 ** (digits - 1), 10 ** digits))
    exponent = r.randrange(low, high + 1)
    if -8 <= exponent <= 8 and r.random() < 0.5:
        point = digits - 1 - exponent  # digits after the point
        if point <= 0:
            plain = mantissa + "0" * -point
        else:
            padded = mantissa.rjust(point + 1, "0")
            plain = padded[:-point] + "." + padded[-point:]
        if len(plain) <= 15:
            return plain
    return mantissa[0] + ("." + mantissa[1:] if digits > 1 else "") + "E" + str(exponent)


def random_inputs(count, seed=20261222):
    r = random.Random(seed)
    return [(random_number(r, -20, 12), random_number(r, -35, 12), random_number(r, -20, 12),
             random_number(r, -20, 20)) for _ in range(count)]


class random_listings(unittest.TestCase):
    def test_listing_or_error_is_the_exact_models_on_both_paths(self):
        for answers in random_inputs(150):
            try:
                expected = full_run(answers, listing_model.listing(*answers))
                error = None
            except listing_model.Overflow:
                expected, error = None, 6
            except ZeroDivisionError:
                expected, error = None, 11
            for path, setting in PATHS.items():
                with self.subTest(answers=answers, path=path):
                    status, out = run(answers, setting)
                    self.assertEqual(status, 0)
                    if error is None:
                        self.assertEqual(out, expected)
                    else:
                        self.assertRegex(out, r"\nError %d  at pgm-ctr: \d+ $" % error)


if __name__ == "__main__":
    PROGRAM[:] = sys.argv[1:]
    unittest_main.main()

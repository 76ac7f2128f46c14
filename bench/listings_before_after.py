#!/usr/bin/env python3
"""Listings of two builds of octaloop compared byte for byte, on both arithmetic paths: the
program before a change of its arithmetic and after it.

Usage: bench/listings_before_after.py BEFORE AFTER [--count N] [--seed S] [--jobs J] [--model]

Each input is run four times, BEFORE and AFTER on the x87 path (the default) and on the software
path (87=F). The inputs are random four-value sets across magnitudes (most values of ordinary
size, some tiny or huge ones, some negative or zero, so that runs stop with each error too), and
a tenth of them near-cancelling side lengths, close to 0.0302188335 times the diameter, where
statement 16's logarithm term nearly cancels and one unit in the last place of the logarithm can
reach the listing; last, the table of near-cancelling inputs of tests/calculator/
exact_listings_test.py. Reported: how many listings are identical before and after on each path, and
whether AFTER gives the same listing on both paths. A listing that differs is checked against the
exact model (tests/support/listing_model.py): it counts as near-cancelling when a logarithm one
unit off changes statement 16's single there. With --model every complete AFTER listing is also
held against the model.

Exit status 0 when AFTER is the same on both paths and every listing that changed is a
near-cancelling one.
"""
import argparse
import os
import random
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from decimal import Decimal

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "support"))
sys.path.insert(0, os.path.join(here, "..", "tests", "calculator"))
import listing_model  # noqa: E402
from exact_listings_test import NEAR_CANCELLING  # noqa: E402


def number_text(r, low, high, negative_share=0.03, zero_share=0.01):
    """A decimal of 1 to 9 significant digits with a decimal exponent in [low, high], in plain or
    in exponent notation."""
    if r.random() < zero_share:
        return "0"
    digits = r.randrange(1, 10)
    mantissa = str(r.randrange(10 ** (digits - 1), 10 ** digits))
    exponent = r.randrange(low, high + 1)
    if -6 <= exponent <= 8 and r.random() < 0.5:
        text = format(Decimal(mantissa).scaleb(exponent - (digits - 1)), "f")
    else:
        text = mantissa[0] + ("." + mantissa[1:] if digits > 1 else "") + "E" + str(exponent)
    return ("-" if r.random() < negative_share else "") + text


def inputs(count, seed):
    r = random.Random(seed)
    for _ in range(count):
        wide = r.random() < 0.1
        side = number_text(r, -45 if wide else -4, 38 if wide else 3)
        frequency = number_text(r, -45 if wide else -2, 38 if wide else 4)
        diameter = number_text(r, -45 if wide else -4, 38 if wide else 2)
        power = number_text(r, -45 if wide else -2, 38 if wide else 5)
        if r.random() < 0.1:
            d = r.randrange(100000000, 999999999) / 10**r.randrange(8, 10)
            diameter = "%.9g" % d
            side = "%.9g" % (0.0302188335 * d * (1 + r.uniform(-1e-7, 1e-7)))
            frequency, power = "14", "100"
        yield (side, frequency, diameter, power)


def run(program, answers, setting_87):
    env = {k: v for k, v in os.environ.items() if k != "87"}
    if setting_87:
        env["87"] = setting_87
    return subprocess.run([program], input="".join(a + "\n" for a in answers).encode(),
                          stdout=subprocess.PIPE, env=env, timeout=60, check=True).stdout


def near_cancelling(answers):
    side, _, diameter, _ = answers
    try:
        correct = listing_model.statement_16(side, diameter)
        return any(listing_model.statement_16(side, diameter, u) != correct for u in (-1, 1))
    except (listing_model.Overflow, ZeroDivisionError, AssertionError, ValueError):
        return False


def model_listing_matches(answers, out):
    try:
        numbers = listing_model.listing(*answers)
    except (listing_model.Overflow, ZeroDivisionError, AssertionError, ValueError):
        return None  # a run that stops, or a value the model does not take
    rows = out.decode("utf-8").split("\n")[-11:-1]
    return all(row.endswith(number) or row.endswith(number + " Ohms.") for row, number in zip(rows, numbers))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--count", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=20261222)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--model", action="store_true")
    args = parser.parse_args()

    def compare(answers):
        outs = {(p, s): run(p, answers, s) for p in (args.before, args.after) for s in (None, "F")}
        return answers, outs

    cases = list(inputs(args.count, args.seed)) + list(NEAR_CANCELLING)
    counts = dict(listings=0, x87_same=0, software_same=0, paths_same=0, complete=0,
                  model_checked=0, model_wrong=0)
    changed = []
    with ThreadPoolExecutor(args.jobs) as pool:
        for answers, outs in pool.map(compare, cases):
            counts["listings"] += 1
            before_x87, before_soft = outs[(args.before, None)], outs[(args.before, "F")]
            after_x87, after_soft = outs[(args.after, None)], outs[(args.after, "F")]
            counts["x87_same"] += before_x87 == after_x87
            counts["software_same"] += before_soft == after_soft
            counts["paths_same"] += after_x87 == after_soft
            counts["complete"] += b"Capacitor Voltage = " in after_x87
            if before_x87 != after_x87 or before_soft != after_soft:
                changed.append((answers, before_x87 != after_x87, before_soft != after_soft))
            if args.model and b"Capacitor Voltage = " in after_x87:
                verdict = model_listing_matches(answers, after_x87)
                if verdict is not None:
                    counts["model_checked"] += 1
                    if not verdict:
                        counts["model_wrong"] += 1
                        print("MODEL DIFFERS:", " ".join(answers))

    unexplained = 0
    for answers, on_x87, on_software in changed:
        kind = "near-cancelling" if near_cancelling(answers) else "NOT NEAR-CANCELLING"
        unexplained += kind != "near-cancelling"
        print("changed (%s%s): %s  %s" % ("x87" if on_x87 else "", " software" if on_software else "",
                                          " ".join(answers), kind))
    n = counts["listings"]
    print("%d inputs, %d runs of each program on each path, %d complete listings" % (n, n, counts["complete"]))
    print("x87 path: %d identical before and after, %d changed" % (counts["x87_same"], n - counts["x87_same"]))
    print("software path: %d identical before and after, %d changed" % (counts["software_same"],
                                                                         n - counts["software_same"]))
    print("after: %d identical on both paths, %d different" % (counts["paths_same"], n - counts["paths_same"]))
    print("changed listings: %d, of them near-cancelling %d, other %d" % (
        len(changed), len(changed) - unexplained, unexplained))
    if args.model:
        print("after listings held against the exact model: %d, %d different" % (
            counts["model_checked"], counts["model_wrong"]))
    ok = counts["paths_same"] == n and unexplained == 0 and counts["model_wrong"] == 0
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

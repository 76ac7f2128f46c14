#!/usr/bin/env python3
"""Two builds of octaloop run on the same inputs and compared byte for byte, on both arithmetic
paths: for instance the program before a change and after it, where the change is to leave every
listing as it was.

Usage: bench/compare_builds.py FIRST SECOND [--count N] [--seed S] [--jobs J]
                               [--inputs FOLDER ...] [--model]

Each input is piped to both programs on the x87 path (87 unset) and on the software path (87=F),
and the standard output and the exit status of the runs are compared. The inputs: random
four-value sets across magnitudes (most values of ordinary size, some tiny or huge ones, some
negative or zero, so that runs stop with each error too), a tenth of them near-cancelling side
lengths, close to 0.0302188335 times the diameter, where statement 16's logarithm term nearly
cancels and one unit in the last place of the logarithm can reach the listing; the table of
near-cancelling inputs of tests/calculator/exact_listings_test.py; and every file of the folders
given with --inputs (by default the dialogue fuzzer's seeds, tests/fuzz/corpus/dialogue), each
piped as it stands. Reported: how many runs are identical on each path, each input whose runs
differ, and whether SECOND gives the same listing on both paths. With --model, the complete
listings of an input whose runs differ are held against the exact model
(tests/support/listing_model.py), which tells which of the two builds is right.

Exit status 0 when every run of FIRST is identical to the run of SECOND.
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

PATHS = (None, "F")  # the setting 87: unset (the x87 where there is one), and the software path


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


def run(program, piped, setting_87):
    env = {k: v for k, v in os.environ.items() if k != "87"}
    if setting_87:
        env["87"] = setting_87
    done = subprocess.run([program], input=piped, stdout=subprocess.PIPE, env=env, timeout=60)
    return done.stdout, done.returncode


def model_listing_matches(answers, out):
    try:
        numbers = listing_model.listing(*answers)
    except (listing_model.Overflow, ZeroDivisionError, AssertionError, ValueError):
        return None  # a run that stops, or a value the model does not take
    rows = out.decode("utf-8", "replace").split("\n")[-11:-1]
    return all(row.endswith(number) or row.endswith(number + " Ohms.") for row, number in zip(rows, numbers))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("--count", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=20261222)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--inputs", nargs="*",
                        default=[os.path.join(here, "..", "tests", "fuzz", "corpus", "dialogue")])
    parser.add_argument("--model", action="store_true")
    args = parser.parse_args()

    # (name, piped bytes, the four answers or None)
    cases = [(" ".join(a), "".join(x + "\n" for x in a).encode(), a)
             for a in list(inputs(args.count, args.seed)) + list(NEAR_CANCELLING)]
    for folder in args.inputs:
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as file:
                cases.append((os.path.join(folder, name), file.read(), None))

    def both(case):
        _, piped, _ = case
        return case, {(p, s): run(p, piped, s) for p in (args.first, args.second) for s in PATHS}

    same = {s: 0 for s in PATHS}
    paths_same = model_checked = model_wrong = 0
    differing = []
    with ThreadPoolExecutor(args.jobs) as pool:
        for (name, _, answers), outs in pool.map(both, cases):
            for s in PATHS:
                same[s] += outs[(args.first, s)] == outs[(args.second, s)]
            paths_same += outs[(args.second, None)] == outs[(args.second, "F")]
            paths = [("x87" if s is None else "software") for s in PATHS
                     if outs[(args.first, s)] != outs[(args.second, s)]]
            if not paths:
                continue
            verdicts = ""
            if args.model and answers is not None:
                for program in (args.first, args.second):
                    out = outs[(program, None)][0]
                    if b"Capacitor Voltage = " not in out:
                        continue
                    verdict = model_listing_matches(answers, out)
                    if verdict is not None:
                        model_checked += 1
                        model_wrong += not verdict
                        verdicts += "; %s %s the model" % (program, "matches" if verdict else "DIFFERS FROM")
            differing.append(name)
            print("differs (%s): %s%s" % (" ".join(paths), name, verdicts))

    n = len(cases)
    print("%d inputs, each run by both programs on both paths" % n)
    print("x87 path: %d identical, %d different" % (same[None], n - same[None]))
    print("software path: %d identical, %d different" % (same["F"], n - same["F"]))
    print("%s: %d identical on both paths, %d different" % (args.second, paths_same, n - paths_same))
    if args.model:
        print("listings of differing runs held against the exact model: %d, %d wrong" % (
            model_checked, model_wrong))
    return 0 if not differing else 1


if __name__ == "__main__":
    sys.exit(main())

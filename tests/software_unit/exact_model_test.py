#!/usr/bin/env python3
"""An arithmetic unit against an independent model in exact arithmetic.

Runs the driver (software_unit_driver.cpp) given on the command line, possibly behind an emulator
(`exact_model_test.py qemu-aarch64 -L /usr/aarch64-linux-gnu octaloop_software_unit_driver`), with
the argument x87 for the x87 unit (`exact_model_test.py octaloop_software_unit_driver x87`), on a
deterministic random sample of finite operands, and checks every answer against Python's exact
rationals (Fraction) and high-precision decimals:

- add, subtract, multiply, divide, square root, scale, round to a whole number, round to single
  and compare: the value must be the exactly computed result rounded to nearest even with the
  extended (or single) range, and the flags overflow, underflow (tiny after rounding and
  inexact) and precision must be those of that rounding;
- 2^x - 1 and y log2 x: the result must be the correctly rounded value (with precision always
  raised, as the x87 does), and the unrounded wide value the path formed must lie within 2^-118
  of the exact one, relatively.

The denormal-operand flag is the x87's own business and is left to the comparison with the unit.
Not-a-number operands and the other special cases are left to the gtest suites.
Exit status 0 when all agree; the first disagreements are printed otherwise.
"""

import math
import random
import subprocess
import sys
from decimal import Decimal, getcontext
from fractions import Fraction

BIAS = 16383
TOP = 1 << 63
EMIN = -16382  # exponent of the smallest normal
INVALID, DENORMAL, ZERO_DIVIDE, OVERFLOW, UNDERFLOW, PRECISION = 1, 2, 4, 8, 16, 32
WIDE_TOLERANCE = Fraction(1, 2**118)

getcontext().prec = 110
getcontext().Emin = -999999
getcontext().Emax = 999999


# --- the extended format ------------------------------------------------------------------

def hex_of(se, sig):
    return "%04X:%016X" % (se, sig)


def parse(text):
    se, sig = text.split(":")
    return int(se, 16), int(sig, 16)


def value_of(se, sig):
    """The exact value of a finite extended operand (zeros, denormals, pseudo-denormals)."""
    e = se & 0x7FFF
    v = Fraction(sig) * power_of_two((e if e else 1) - BIAS - 63)
    return -v if se & 0x8000 else v


def power_of_two(k):
    return Fraction(1 << k) if k >= 0 else Fraction(1, 1 << -k)


def floor_log2(a):
    """e with 2^e <= a < 2^(e+1), for a positive Fraction."""
    n, d = a.numerator, a.denominator
    e = n.bit_length() - d.bit_length()
    if (n << -e if e < 0 else n) < (d if e < 0 else d << e):
        e -= 1
    return e


def round_to_grid(a, q):
    """a / 2^q rounded to the nearest integer, ties to even; and whether that was inexact."""
    num, den = a.numerator, a.denominator
    if q >= 0:
        den <<= q
    else:
        num <<= -q
    n, rest = divmod(num, den)
    if 2 * rest > den or (2 * rest == den and n % 2 == 1):
        n += 1
    return n, rest != 0


def round_binary(v, precision, emin, emax_biased, bias, known_inexact=False):
    """A non-zero v rounded to nearest even into a binary format with `precision` significand
    bits and the given range, with the masked responses and the flags: returns the sign, the
    biased exponent field, the significand (with its integer bit) and the flags."""
    negative = v < 0
    a = abs(v)
    e = floor_log2(a)
    # tiny after rounding: the value rounded with an unbounded exponent is still below 2^emin
    n, _ = round_to_grid(a, e - (precision - 1))
    tiny = n * power_of_two(e - (precision - 1)) < power_of_two(emin)
    q = max(e, emin) - (precision - 1)
    n, inexact = round_to_grid(a, q)
    inexact = inexact or known_inexact
    if n == 1 << precision:
        n >>= 1
        q += 1
    biased = q + (precision - 1) + bias if n >= 1 << (precision - 1) else 0
    if biased >= emax_biased:
        return negative, emax_biased, 1 << (precision - 1), OVERFLOW | PRECISION
    flags = 0
    if inexact:
        flags |= PRECISION
        if tiny:
            flags |= UNDERFLOW
    return negative, biased, n, flags


def rounded_extended(v, known_inexact=False):
    """(bits, flags) of v rounded into extended; v must be non-zero."""
    negative, biased, n, flags = round_binary(v, 64, EMIN, 0x7FFF, BIAS, known_inexact)
    return hex_of((0x8000 if negative else 0) | biased, n), flags


def zero_bits(negative):
    return hex_of(0x8000 if negative else 0, 0)


def exact_extended(v):
    """The bits of a value known to fit (a whole number, say)."""
    if v == 0:
        return zero_bits(False)
    bits, flags = rounded_extended(v)
    assert flags == 0
    return bits


# --- the operations, modelled ---------------------------------------------------------------

def model_add(a, b, flip=False):
    (sa, ga), (sb, gb) = a, b
    va, vb = value_of(sa, ga), value_of(sb, gb)
    negative_b = bool(sb & 0x8000) != flip
    if flip:
        vb = -vb
    total = va + vb
    if total == 0:
        both_zero = va == 0 and vb == 0
        return zero_bits(both_zero and bool(sa & 0x8000) and negative_b), 0
    return rounded_extended(total)


def model_multiply(a, b):
    va, vb = value_of(*a), value_of(*b)
    if va == 0 or vb == 0:
        return zero_bits(bool((a[0] ^ b[0]) & 0x8000)), 0
    return rounded_extended(va * vb)


def model_divide(a, b):
    va, vb = value_of(*a), value_of(*b)
    if va == 0:
        return zero_bits(bool((a[0] ^ b[0]) & 0x8000)), 0
    return rounded_extended(va / vb)


def model_square_root(a):
    v = value_of(*a)
    if v == 0:
        return hex_of(*a), 0
    # sqrt(v) = sqrt(v / 4^k) 2^k with k chosen so that the root lies in [2^63, 2^64) units
    k = (floor_log2(v) // 2) - 63
    x = v * power_of_two(-2 * k)
    twice = math.isqrt(4 * x.numerator // x.denominator)  # floor(2 sqrt x)
    n, half = twice >> 1, twice & 1
    exact = Fraction(n * n) == x
    n += half  # sqrt x is never exactly n + 1/2 for these x
    if n == 1 << 64:
        n >>= 1
        k += 1
    return hex_of(n.bit_length() - 1 + k + BIAS, n << (64 - n.bit_length())), (0 if exact else PRECISION)


def model_round(a, nearest):
    v = value_of(*a)
    r = round(v) if nearest else math.floor(v)
    if r == v:
        return hex_of(*a), 0
    if r == 0:
        return zero_bits(bool(a[0] & 0x8000)), PRECISION
    return exact_extended(Fraction(r)), PRECISION


def model_scale(a, p):
    va, vp = value_of(*a), value_of(*p)
    if va == 0:
        return hex_of(*a), 0
    n = int(vp)  # toward zero
    return rounded_extended(va * power_of_two(n))


def model_to_single(a):
    v = value_of(*a)
    if v == 0:
        return "%08X" % (0x80000000 if a[0] & 0x8000 else 0), 0
    negative, biased, n, flags = round_binary(v, 24, -126, 0xFF, 127)
    bits = (0x80000000 if negative else 0) | (biased << 23) | (n & 0x7FFFFF)
    return "%08X" % bits, flags


def model_compare(a, b):
    va, vb = value_of(*a), value_of(*b)
    return ("less" if va < vb else "greater" if va > vb else "equal"), 0


def decimal_of(v):
    return Decimal(v.numerator) / Decimal(v.denominator)


LN2 = Decimal(2).ln()


def exact_two_to_x_minus_1(x):
    t = decimal_of(x) * LN2
    if abs(t) < Decimal("1e-12"):
        total, term = Decimal(0), Decimal(1)
        for k in range(1, 14):
            term = term * t / k
            total += term
        return total
    return t.exp() - 1


def exact_log2(x):
    return decimal_of(x).ln() / LN2


def wide_value(fields):
    sign, exponent, significand = int(fields[0]), int(fields[1]), int(fields[2], 16)
    v = Fraction(significand) * power_of_two(exponent - 127)
    return -v if sign else v


def rounded_decimal(d):
    """The correct rounding of the exact value that the decimal d approximates to 1e-100
    relatively, or None when d lies too close to a rounding boundary to tell."""
    f = Fraction(d)
    low = rounded_extended(f * (1 - Fraction(1, 10**95)), True)
    high = rounded_extended(f * (1 + Fraction(1, 10**95)), True)
    return low if low == high else None


# --- the sample -------------------------------------------------------------------------------

class operands:
    def __init__(self, seed):
        self.random = random.Random(seed)

    def significand(self):
        r = self.random.getrandbits(64) | TOP
        kind = self.random.randrange(8)
        if kind == 0:  # short
            kept = self.random.randrange(1, 41)
            return TOP | (r >> (64 - kept) << (64 - kept))
        if kind == 1:  # trailing ones
            ones = self.random.randrange(1, 64)
            return r | ((1 << ones) - 1)
        if kind == 2:  # a halfway tail
            at = self.random.randrange(1, 63)
            return (r >> at << at) | (1 << (at - 1))
        return r

    def exponent(self):
        kind = self.random.randrange(8)
        if kind == 0:
            return self.random.randrange(EMIN - 70, EMIN + 70)
        if kind == 1:
            return self.random.randrange(16383 - 70, 16384)
        if kind == 2:
            return self.random.randrange(-160, 131)
        return self.random.randrange(-70, 71)

    def finite(self, exponent=None, negative=None):
        e = self.exponent() if exponent is None else exponent
        if negative is None:
            negative = self.random.random() < 0.5
        sign = 0x8000 if negative else 0
        if e < EMIN:  # a denormal of about that size
            shift = min(EMIN - e, 63)
            return sign, self.significand() >> shift
        return sign | min(e + BIAS, 0x7FFE), self.significand()

    def nonzero_finite(self, exponent=None, negative=None):
        while True:
            x = self.finite(exponent, negative)
            if x[1] != 0:
                return x

    def exponent_of(self, x):
        return max(x[0] & 0x7FFF, 1) - BIAS


def cases(seed, count):
    s = operands(seed)
    r = s.random
    for _ in range(count):
        a = s.finite()
        ea = s.exponent_of(a)
        near = s.finite(ea + r.randrange(-3, 4))
        tie = s.finite(ea - 64 + r.randrange(-1, 2))
        yield "add", (a, r.choice([s.finite(), near, tie]))
        yield "subtract", (a, r.choice([s.finite(), near, tie, a]))
        b = s.nonzero_finite(r.choice([EMIN - ea + r.randrange(-70, 71), s.exponent(),
                                       16383 - ea + r.randrange(-3, 4)]))
        yield "multiply", (a, b)
        # (1 - 2m/2^64)(1 + m/2^63) 2^-16382 = (1 - m^2/2^126) 2^-16382: just below the smallest
        # normal, where tininess before and after rounding part
        m = (1 << r.randrange(0, 31)) + r.randrange(0, 2)
        yield "multiply", ((0x3FFE | (a[0] & 0x8000), (1 << 64) - 2 * m), (0x0001, TOP + m))
        d = s.nonzero_finite(r.choice([ea - EMIN + r.randrange(-70, 71), s.exponent(),
                                       ea - 16383 + r.randrange(-3, 4)]))
        yield "divide", (a, d)
        yield "square_root", (s.finite(negative=False),)
        w = s.finite(r.randrange(-3, 66))
        yield "round_nearest", (w,)
        yield "round_down", (w,)
        power = s.finite(r.randrange(-2, 15))
        yield "scale", (a, power)
        yield "to_single", (s.finite(r.randrange(-155, 130)),)
        # 24 ones just below 2^-126 and a tail: rounds up into the normal range, or stays tiny
        yield "to_single", ((0x3FFF - 127, 0xFFFFFF0000000000 | (r.getrandbits(40) >> r.randrange(0, 40))),)
        yield "compare", (a, r.choice([near, a, s.finite()]))
        yield "two_to_x_minus_1", (s.nonzero_finite(r.choice([r.randrange(-16445, 0),
                                                              r.randrange(-70, 0)])),)
        y = s.nonzero_finite(r.randrange(-70, 71))
        x = r.choice([s.nonzero_finite(negative=False),
                      (0x3FFF, TOP + (r.getrandbits(64) >> r.randrange(1, 64))),
                      (0x3FFE, (1 << 64) - 1 - (r.getrandbits(64) >> r.randrange(1, 64)))])
        if x != (0x3FFF, TOP):
            yield "y_log2_x", (y, x)


MODELS = {
    "add": lambda a, b: model_add(a, b),
    "subtract": lambda a, b: model_add(a, b, flip=True),
    "multiply": model_multiply,
    "divide": model_divide,
    "square_root": model_square_root,
    "round_nearest": lambda a: model_round(a, True),
    "round_down": lambda a: model_round(a, False),
    "scale": model_scale,
    "to_single": model_to_single,
    "compare": model_compare,
}


def main():
    driver = sys.argv[1:]
    requests = list(cases(seed=20240601, count=1500))
    text = "".join("%s %s\n" % (op, " ".join(hex_of(*x) for x in args)) for op, args in requests)
    answers = subprocess.run(driver, input=text, capture_output=True, text=True,
                             check=True).stdout.splitlines()
    assert len(answers) == len(requests), "the driver answered %d of %d" % (len(answers), len(requests))

    failures, checked, undecided = [], {}, 0
    worst_wide = Fraction(0)
    for (op, args), line in zip(requests, answers):
        fields = line.split()
        got = (fields[0], int(fields[1]) & ~DENORMAL)
        if op in MODELS:
            expected = MODELS[op](*args)
        else:
            x = value_of(*args[-1])
            power_of_two = x.numerator & (x.numerator - 1) == 0 and x.denominator & (x.denominator - 1) == 0
            if op == "y_log2_x" and power_of_two:
                # log2 x is the whole number k; y k is exact and may well be a tie
                k = floor_log2(x)
                expected = rounded_extended(value_of(*args[0]) * k, True)
                exact = Decimal(k)
            else:
                if op == "two_to_x_minus_1":
                    exact = exact_two_to_x_minus_1(x)
                else:
                    exact = decimal_of(value_of(*args[0])) * exact_log2(x)
                expected = rounded_decimal(exact)
                if expected is None:
                    undecided += 1
                    expected = got
            if fields[2] != "-":
                reference = (Fraction(exact) if op == "two_to_x_minus_1"
                             else Fraction(exact if power_of_two else exact_log2(x)))
                if reference != 0:
                    error = abs(wide_value(fields[2:5]) - reference) / abs(reference)
                    worst_wide = max(worst_wide, error)
                    if error > WIDE_TOLERANCE:
                        failures.append("%s %s: wide value off by 2^%.1f" % (
                            op, " ".join(hex_of(*x) for x in args), math.log2(error)))
        checked[op] = checked.get(op, 0) + 1
        if got != expected:
            failures.append("%s %s: unit %s %d, exact model %s %d" % (
                op, " ".join(hex_of(*x) for x in args), got[0], got[1], expected[0], expected[1]))

    for op in sorted(checked):
        print("%-17s %5d cases" % (op, checked[op]))
    print("largest relative error of a wide value: 2^%.1f" % (
        math.log2(worst_wide) if worst_wide else float("-inf")))
    if undecided:
        print("%d transcendental cases too close to a rounding boundary to decide" % undecided)
    for f in failures[:12]:
        print("MISMATCH", f)
    total = sum(checked.values())
    print("%d passed, %d failed" % (total - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
